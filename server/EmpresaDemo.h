#pragma once

#include <QDate>
#include <QString>

class TStandInServer;

// The region's second user, a representative of his own.
inline const QString SegundoLoginDemo = QStringLiteral("DEMO2");
inline const QString SegundaSenhaDemo = QStringLiteral("DEMO2");

// Seeds the stand-in's database with a small demo company: a region, its
// user (login `login`, password `senha`) and a second one, its cities and street types,
// customers with addresses, products, a price table and a route planned for
// today; their tables are dated now. `escala` (1 or more) multiplies the
// customers and their rows; `hoje` is the day the rows' dates count from.
// One transaction: a failure writes nothing.
void SemearEmpresaDemo(TStandInServer &servidor, const QString &login, const QString &senha, int escala = 1,
                       const QDate &hoje = QDate::currentDate());

// A second region (20, "OUTRA") and its main user OUTRO (user 2, password
// OUTRA), for tests and benchmarks of two users of different regions.
void SemearOutraRegiao(TStandInServer &servidor);

// The second region's customer ("DE OUTRA"), the one OUTRO is served.
inline constexpr qint64 ClienteOutraRegiao = 9001;

// The demo company (user DEMO, password DEMO) and the second region with
// OUTRO and its customer ClienteOutraRegiao: what the tests and benchmarks
// of two users of different regions start from.
void SemearDuasRegioes(TStandInServer &servidor);

// The scale typed on the command line: a whole number from 1 up, else throws.
int EscalaEmpresaDemo(const QString &texto);
