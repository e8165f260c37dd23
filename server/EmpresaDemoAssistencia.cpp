// After-sales service: two products with an exploded view each (a picture
// drawn here), their components mapped on it, and their derivations.
#include "server/EmpresaDemoAreas.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPolygon>

using namespace Qt::StringLiterals;

namespace {

// One shape on a picture and the component it stands for. The id becomes the key in FIGURA, so it
// has to be unique across all views, not just within its own. `componente` repeats a code from the
// product list in SemearAssistencia.
struct Figura
{
    qint64 id;
    QString tipo; // RETANGULO, ELIPSE, RETANGULO ARREDONDADO, POLIGONO
    QString grupo;
    QString componente;
    QPolygon pontos; // two corners, or every point of a polygon
};

// One product with its picture: the points of `figuras` are pixels within `tamanho`, and the
// shapes are painted in list order, so a later one would cover an earlier one where they overlap.
struct Vista
{
    QString produto;
    QSize tamanho;
    QList<Figura> figuras;
};

// The table uses ids 1 to 4 and the chair 11 to 14. The two leg shapes of a product carry the same
// component code and the group PES, so both lead to one component.
QList<Vista> vistas()
{
    return {
        { u"MES500"_s,
          QSize(800, 600),
          {
              { 1, u"ELIPSE"_s, {}, u"MES500-TAM"_s, QPolygon({ QPoint(100, 60), QPoint(700, 240) }) },
              { 2, u"POLIGONO"_s, u"PES"_s, u"MES500-PE"_s,
                QPolygon({ QPoint(190, 230), QPoint(240, 230), QPoint(215, 560), QPoint(180, 560) }) },
              { 3, u"POLIGONO"_s, u"PES"_s, u"MES500-PE"_s,
                QPolygon({ QPoint(560, 230), QPoint(610, 230), QPoint(620, 560), QPoint(585, 560) }) },
              { 4, u"RETANGULO"_s, {}, u"MES500-TRV"_s, QPolygon({ QPoint(230, 400), QPoint(570, 440) }) },
          } },
        { u"CAD500"_s,
          QSize(600, 700),
          {
              { 11, u"RETANGULO ARREDONDADO"_s, {}, u"CAD500-ENC"_s, QPolygon({ QPoint(150, 40), QPoint(450, 300) }) },
              { 12,
                u"POLIGONO"_s,
                {},
                u"CAD500-ASS"_s,
                QPolygon({ QPoint(120, 320), QPoint(480, 320), QPoint(530, 430), QPoint(70, 430) }) },
              { 13, u"POLIGONO"_s, u"PES"_s, u"CAD500-PE"_s,
                QPolygon({ QPoint(100, 440), QPoint(140, 440), QPoint(120, 670), QPoint(90, 670) }) },
              { 14, u"POLIGONO"_s, u"PES"_s, u"CAD500-PE"_s,
                QPolygon({ QPoint(460, 440), QPoint(500, 440), QPoint(510, 670), QPoint(480, 670) }) },
          } },
    };
}

// The exploded view as a PNG: each part drawn apart, in wood and glass tones.
QByteArray desenhar(const Vista &vista)
{
    QImage imagem(vista.tamanho, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background must be filled before anything is
    // painted.
    imagem.fill(QColor(250, 248, 242));
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor(70, 50, 30), 3));
    for (const Figura &figura : vista.figuras) {
        // Parts in a group get the darker tone, the others the lighter one; an ellipse then
        // replaces either with the glass colour.
        pintor.setBrush(figura.grupo.isEmpty() ? QColor(196, 160, 110) : QColor(150, 110, 70));
        // value() gives a default point where one is missing, so a short list does not fail here.
        // Built from two corners, a QRect includes both: (230,400) to (570,440) is 341 wide and 41
        // high. For a polygon the box is computed but not used.
        const QRect caixa(figura.pontos.value(0), figura.pontos.value(1));
        if (figura.tipo == u"ELIPSE") {
            pintor.setBrush(QColor(190, 220, 235));
            pintor.drawEllipse(caixa);
        } else if (figura.tipo == u"RETANGULO") {
            pintor.drawRect(caixa);
        } else if (figura.tipo == u"RETANGULO ARREDONDADO") {
            pintor.drawRoundedRect(caixa, 30, 30);
        } else {
            // A type that matches none of the names above is drawn as a polygon too; drawPolygon
            // joins the last point to the first, so the lists need not repeat it.
            pintor.drawPolygon(figura.pontos);
        }
    }
    // Painting is ended before save reads the image.
    pintor.end();
    QByteArray png;
    // The buffer writes straight into `png`. It has no file name to take a format from, hence the
    // explicit "PNG" in the save.
    QBuffer saida(&png);
    saida.open(QIODevice::WriteOnly);
    imagem.save(&saida, "PNG");
    return png;
}

} // namespace

// Gathers the rows of each table in lists, then inserts them. The keys are taken from the list
// sizes while the rows are built, so a row can refer to another before either is in the database.
void SemearAssistencia(TEmpresaDemo &empresa)
{
    // The two products with a view are of type P with assistance S; their parts are of type C with
    // N.
    struct Produto
    {
        QString codigo;
        qint64 codref;
        QString descricao, tipo, assistencia;
    };
    const QList<Produto> produtos = {
        { u"MES500"_s, 500, u"MESA DE CENTRO VENEZA"_s, u"P"_s, u"S"_s },
        { u"CAD500"_s, 501, u"CADEIRA ESTOFADA VENEZA"_s, u"P"_s, u"S"_s },
        { u"MES500-TAM"_s, 5001, u"TAMPO DE VIDRO"_s, u"C"_s, u"N"_s },
        { u"MES500-PE"_s, 5002, u"PÉ TORNEADO"_s, u"C"_s, u"N"_s },
        { u"MES500-TRV"_s, 5003, u"TRAVESSA"_s, u"C"_s, u"N"_s },
        { u"CAD500-ENC"_s, 5011, u"ENCOSTO"_s, u"C"_s, u"N"_s },
        { u"CAD500-ASS"_s, 5012, u"ASSENTO ESTOFADO"_s, u"C"_s, u"N"_s },
        { u"CAD500-PE"_s, 5013, u"PÉ DA CADEIRA"_s, u"C"_s, u"N"_s },
    };
    const QList<qint64> derivacoes{ 1, 2 }; // BRANCO, TABACO
    QList<QVariantList> linhas, variantes;
    // Each product gets both derivations, components included, so the 8 products make 16
    // PRODUTO_DERIVACAO rows. The links below need this, as they pair a component with the
    // derivation of its view.
    for (const Produto &p : produtos) {
        linhas.append({ 1, p.codigo, p.codref, p.descricao, p.tipo, u"N"_s, p.assistencia, centavos(0) });
        for (qint64 derivacao : derivacoes)
            variantes.append({ 1, p.codigo, derivacao });
    }
    empresa.inserir(u"PRODUTO"_s,
                    { u"CD_EMPRESA"_s, u"CD_PRODUTO"_s, u"CODREF"_s, u"DS_PRODUTO"_s, u"TP_PRODUTO"_s, u"FORA_LINHA"_s,
                      u"BO_ASSISTENCIA_TECNICA"_s, u"PC_IPI"_s },
                    linhas);
    empresa.inserir(u"PRODUTO_DERIVACAO"_s, { u"CD_EMPRESA"_s, u"CD_PRODUTO"_s, u"CD_DERIVACAO"_s }, variantes);

    // The pictures travel as attachments: ANEXO.CONTEUDO by the image's ID_ANEXO.
    QList<QVariantList> anexos, imagens, mapeamentos, figuras, ligacoes, coordenadas;
    for (const Vista &vista : vistas()) {
        // Keys count from 1 by the rows gathered so far: the table's picture is image 1 with
        // attachment 900001, the chair's is image 2 with 900002.
        const qint64 imagem = imagens.size() + 1;
        const qint64 idAnexo = 900000 + imagem;
        const QByteArray png = desenhar(vista);
        anexos.append({ idAnexo, u"VISTA EXPLODIDA "_s + vista.produto, vista.produto.toLower() + u".png"_s,
                        u"image/png"_s, png.size(), png });
        imagens.append({ imagem, idAnexo, QVariant() });
        for (const Figura &figura : vista.figuras) {
            figuras.append({ figura.id, figura.tipo, figura.grupo.isEmpty() ? QVariant() : QVariant(figura.grupo) });
            // A shape's points are told apart only by their key, which rises in outline order, so
            // the order of `pontos` must be kept. The numbering runs on across views: the table
            // takes 2 + 4 + 4 + 2 = 12 coordinates, and the chair starts at 13.
            for (const QPoint &ponto : figura.pontos)
                coordenadas.append({ coordenadas.size() + 1, double(ponto.x()), double(ponto.y()), figura.id });
        }
        // One view per derivation, on the same picture.
        for (qint64 derivacao : derivacoes) {
            // The table's views become 1 and 2 and the chair's 3 and 4, one for each derivation.
            const qint64 mapeamento = mapeamentos.size() + 1;
            mapeamentos.append(
                { mapeamento, vista.produto.toLower() + u".png"_s, 1, vista.produto, derivacao, imagem });
            // Shapes are stored once but linked once per view: 4 shapes, 2 derivations and 2
            // products make 16 links. The product code in a link is the component's, not that of
            // the product pictured.
            for (const Figura &figura : vista.figuras)
                ligacoes.append({ ligacoes.size() + 1, 1, figura.componente, figura.id, mapeamento, derivacao });
        }
    }
    // Rows that others refer to go in first: attachments before images, images before views, and
    // shapes before their coordinates and links.
    empresa.inserir(
        u"ANEXO"_s,
        { u"ID_ANEXO"_s, u"DS_ANEXO"_s, u"NOME_ARQUIVO"_s, u"TP_CONTEUDO"_s, u"TAMANHO_ARQUIVO"_s, u"CONTEUDO"_s },
        anexos);
    empresa.inserir(u"ASSISTENCIA_MAPEAMENTO_IMAGEM"_s, { u"ID_IMAGEM_MAPEAMENTO"_s, u"ID_ANEXO"_s, u"CONTEUDO"_s },
                    imagens);
    empresa.inserir(u"ASSISTENCIA_MAPEAMENTO"_s,
                    { u"ID_MAPEAMENTO"_s, u"NOME_ARQUIVO_REMOTO"_s, u"CD_EMPRESA"_s, u"CD_PRODUTO"_s, u"CD_DERIVACAO"_s,
                      u"ID_IMAGEM_MAPEAMENTO"_s },
                    mapeamentos);
    empresa.inserir(u"FIGURA"_s, { u"ID_FIGURA"_s, u"TP_FIGURA"_s, u"DS_GRUPO"_s }, figuras);
    empresa.inserir(u"COORDENADA"_s, { u"ID_COORDENADA"_s, u"X"_s, u"Y"_s, u"ID_FIGURA"_s }, coordenadas);
    empresa.inserir(u"ASSISTENCIA_MAPEAMENTO_FIGURA"_s,
                    { u"ID_ASSIST_MAPFIGURA"_s, u"CD_EMPRESA"_s, u"CD_PRODUTO"_s, u"ID_FIGURA"_s, u"ID_MAPEAMENTO"_s,
                      u"CD_DERIVACAO"_s },
                    ligacoes);
}
