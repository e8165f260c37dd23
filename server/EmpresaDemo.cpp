/*
 * Seeds the demo company and, for two-region setups, a second region beside it. SemearEmpresaDemo
 * runs the area seeds inside one transaction and hands each the same TEmpresaDemo; they write
 * through inserir, which also notes the table, and that list drives the dating at the end. The
 * order of the areas matters, since later ones use what earlier ones left, such as the customer
 * keys.
 */
#include "server/EmpresaDemo.h"

#include "platform/Exception.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "server/EmpresaDemoAreas.h"
#include "server/StandInServer.h"

using namespace Qt::StringLiterals;

void TEmpresaDemo::inserir(const QString &tabela, const QStringList &colunas, const QList<QVariantList> &linhas)
{
    // Names go into the SQL text as they are and only values are bound: columns A and B give "(A,
    // B) VALUES (?, ?)". The statement is built once and executed for each row.
    FbStatement insert(transacao,
                       u"INSERT INTO "_s + tabela + u" ("_s + colunas.join(u", "_s) + u") VALUES ("_s
                           + QStringList(colunas.size(), u"?"_s).join(u", "_s) + u')');
    for (const QVariantList &linha : linhas) {
        Q_ASSERT(linha.size() == colunas.size());
        for (int i = 0; i < linha.size(); ++i)
            insert.setValue(i, linha[i]);
        insert.execute();
    }
    // Several calls may write the same table, yet it is noted once and so dated once.
    if (!tabelas.contains(tabela))
        tabelas += tabela;
}

void SemearEmpresaDemo(TStandInServer &servidor, const QString &login, const QString &senha, int escala,
                       const QDate &hoje)
{
    Q_ASSERT(escala >= 1 && hoje.isValid());
    FbTransaction transacao(servidor.database()); // rolled back by its end unless committed
    TEmpresaDemo empresa{ transacao, QDateTime(hoje, QTime(0, 0)), escala, {}, {} };
    SemearRegiao(empresa, login, senha);
    SemearCidades(empresa);
    SemearClientes(empresa);
    SemearRota(empresa);
    SemearProdutos(empresa);
    SemearAtendimento(empresa);
    SemearFaturamento(empresa);
    SemearFinanceiro(empresa);
    SemearPedido(empresa);
    SemearAssistencia(empresa);
    SemearCarga(empresa);
    SemearHistorico(empresa);

    // Dated now, the tables are received by a client's next synchronisation.
    FbStatement datar(transacao, u"UPDATE TABELA_SINCRONISMO SET DT_SINCRONISMO = ? WHERE DS_NOME = ?"_s);
    const QDateTime agora = QDateTime::currentDateTime();
    // This only updates: a table without a row in TABELA_SINCRONISMO gets no date. The clock's
    // time is used, not `hoje`, which may be another day.
    for (const QString &tabela : std::as_const(empresa.tabelas)) {
        datar.setValue(0, agora);
        datar.setValue(1, tabela);
        datar.execute();
    }
    transacao.commit();
}

int EscalaEmpresaDemo(const QString &texto)
{
    bool numero = false;
    const int escala = texto.toInt(&numero);
    // toInt also reports failure for empty text and for numbers too large for an int, so those
    // throw as well.
    if (!numero || escala < 1)
        throw Exception(u"Escala inválida: \"%1\". Informe um número inteiro a partir de 1."_s.arg(texto));
    return escala;
}

void SemearOutraRegiao(TStandInServer &servidor)
{
    servidor.run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) VALUES (20, 'OUTRA')"_s);
    servidor.run(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, SENHA, BO_USUARIO_PRINCIPAL) "
                 u"VALUES (2, 'OUTRO', 'Outro Representante', 'OUTRA', 'S')"_s);
    servidor.setUserRegion(2, 20);
}

void SemearDuasRegioes(TStandInServer &servidor)
{
    // The demo company is committed before the second region is begun, so a later failure leaves
    // it in the database.
    SemearEmpresaDemo(servidor, u"DEMO"_s, u"DEMO"_s);
    SemearOutraRegiao(servidor);
    servidor.run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (?, 'DE OUTRA', 20)"_s,
                 { ClienteOutraRegiao });
}
