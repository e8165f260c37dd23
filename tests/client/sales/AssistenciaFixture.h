#pragma once

#include "AtendimentoFixture.h"

#include "client/backoffice/ContextoPedidos.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

// The exploded view of MESA: a white picture with the three parts drawn.
inline QByteArray figuraMesa()
{
    QImage imagem(700, 400, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.drawPolygon(QPolygon({ QPoint(100, 100), QPoint(300, 100), QPoint(100, 300) }));
    pintor.drawRect(400, 50, 200, 100);
    pintor.drawEllipse(400, 200, 200, 100);
    pintor.end();
    QByteArray png;
    QBuffer saida(&png);
    saida.open(QIODevice::WriteOnly);
    imagem.save(&saida, "PNG");
    return png;
}

// The call -10 of semearAtendimento, with no minimum order, today's route,
// the products CAD (collected) and MESA (replaced, with its exploded view:
// a triangle for PE, and the group TAMPO of a rectangle for TAMPO and an
// ellipse for TRAVA) and their components, all in derivation 10. Committed.
inline void semearAssistencia(ScreenTestContext &db)
{
    using namespace Qt::StringLiterals;
    semearAtendimento(db);
    const QStringList linhas{
        u"UPDATE REGIAO SET VL_MINIMO_PEDIDO = 0"_s,
        u"INSERT INTO ROTA (ID_ROTA, DS_ROTA, ID_REGIAO, DT_INICIO_ROTA, DT_FINAL_ROTA) "
        "VALUES (2, 'ROTA DO DIA', 7, '2026-12-14', '2026-12-16 23:59')"_s,
        u"INSERT INTO DERIVACAO (CD_EMPRESA, CD_DERIVACAO, DS_DERIVACAO, SIGLA) VALUES (1, 10, 'NATURAL', 'NAT')"_s,
    };
    for (const QString &linha : linhas)
        db.run(linha);
    const QList<QStringList> produtos{ { u"CAD"_s, u"100"_s, u"P"_s, u"CADEIRA"_s, u"S"_s },
                                       { u"MESA"_s, u"200"_s, u"P"_s, u"MESA"_s, u"S"_s },
                                       { u"PE"_s, u"201"_s, u"C"_s, u"PE DA MESA"_s, u"N"_s },
                                       { u"TAMPO"_s, u"202"_s, u"C"_s, u"TAMPO"_s, u"N"_s },
                                       { u"TRAVA"_s, u"203"_s, u"C"_s, u"TRAVA"_s, u"N"_s } };
    for (const QStringList &p : produtos) {
        db.run(
            u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, TP_PRODUTO, DS_PRODUTO, FORA_LINHA, "
            "BO_ASSISTENCIA_TECNICA) VALUES (1, '%1', %2, '%3', '%4', 'N', '%5')"_s.arg(p[0], p[1], p[2], p[3], p[4]));
        db.run(
            u"INSERT INTO PRODUTO_DERIVACAO (CD_EMPRESA, CD_PRODUTO, CD_DERIVACAO) VALUES (1, '%1', 10)"_s.arg(p[0]));
    }
    // The view of MESA: a triangle (PE), and TAMPO's group of a rectangle (TAMPO) and an ellipse (TRAVA).
    const QStringList mapa{
        u"INSERT INTO ASSISTENCIA_MAPEAMENTO VALUES (1, 'mesa.png', 1, 'MESA', 10, 1)"_s,
        u"INSERT INTO FIGURA VALUES (1, 'POLIGONO', NULL)"_s,
        u"INSERT INTO FIGURA VALUES (2, 'RETANGULO', 'TAMPO')"_s,
        u"INSERT INTO FIGURA VALUES (3, 'ELIPSE', 'TAMPO')"_s,
        u"INSERT INTO ASSISTENCIA_MAPEAMENTO_FIGURA VALUES (1, 1, 'PE', 1, 1, 10)"_s,
        u"INSERT INTO ASSISTENCIA_MAPEAMENTO_FIGURA VALUES (2, 1, 'TAMPO', 2, 1, 10)"_s,
        u"INSERT INTO ASSISTENCIA_MAPEAMENTO_FIGURA VALUES (3, 1, 'TRAVA', 3, 1, 10)"_s,
        u"INSERT INTO COORDENADA VALUES (1, 100, 100, 1)"_s,
        u"INSERT INTO COORDENADA VALUES (2, 300, 100, 1)"_s,
        u"INSERT INTO COORDENADA VALUES (3, 100, 300, 1)"_s,
        u"INSERT INTO COORDENADA VALUES (4, 400, 50, 2)"_s,
        u"INSERT INTO COORDENADA VALUES (5, 600, 150, 2)"_s,
        u"INSERT INTO COORDENADA VALUES (6, 400, 200, 3)"_s,
        u"INSERT INTO COORDENADA VALUES (7, 600, 300, 3)"_s,
    };
    for (const QString &linha : mapa)
        db.run(linha);
    FbStatement imagem(db.context.transaction(),
                       u"INSERT INTO ASSISTENCIA_MAPEAMENTO_IMAGEM VALUES (1, NULL, :CONTEUDO)"_s);
    imagem.setBytes(u"CONTEUDO", figuraMesa());
    imagem.execute();
    db.context.transaction().commitRetaining();
}

// The older after-sales forms' branch: company 1, branch 1, region 7, computer 4.
inline TContextoPedidos contextoAssistencia()
{
    TContextoPedidos contexto;
    contexto.codEmp = 1;
    contexto.codFil = 1;
    contexto.codReg = 7;
    contexto.idComp = 4;
    return contexto;
}
