/*
 * Checks an RTF converter and a group of dialogs by driving real widgets over a database made anew
 * for each test. The lookup, warning and alert tests build their dialog directly, while the
 * after-sales tests go through abrirAssistencia, which replaces the running of modal dialogs with
 * steps and typed values queued beforehand. Those queues must be filled before the action that
 * opens a dialog is triggered, and message answers before the message appears. Results are then
 * read both from the form's data sets and from what was committed, so that a pending change can be
 * told from a saved one. The last test leaves this setup and runs the main form on a database of
 * its own.
 */
#include "client/sales/AssistenciaFixture.h"

#include "client/app/RegistroPedidos.h"
#include "client/backoffice/AlertaCliente.h"
#include "client/backoffice/CidadesProcura.h"
#include "client/backoffice/ClientesDivida.h"
#include "client/backoffice/DBControles.h"
#include "client/sales/Assistencia.h"
#include "client/sales/AssistenciaComponente.h"
#include "client/sales/AssistenciaLan.h"
#include "client/sales/AssistenciaRegras.h"
#include "client/sales/Pedidos.h"
#include "client/shell/DialogosMenu.h"
#include "client/shell/Menu.h"
#include "support/GridText.h"
#include "support/MessageAnswers.h"
#include "support/ModelChecks.h"
#include "support/ScreenTestContext.h"

#include "platform/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/core/RtfText.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNImageMapper.h"
#include "qn/controls/visual/QNSelectPeriodDates.h"
#include "qn/utils/QNClock.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// The paragraphs of toHtml's result as <p>...</p>, an empty one as <p/>.
QString corpo(QString html)
{
    // The empty paragraph has a style of its own, so it gets its own short form; otherwise its
    // long markup would have to be repeated in the expected values.
    html.replace(u"<p style=\"-qt-paragraph-type:empty; margin:0px; white-space:pre-wrap;\"><br /></p>"_s, u"<p/>"_s);
    html.replace(RtfText::paragraphStart.toString(), u"<p>"_s);
    // A result without the outer tags comes back marked and whole, so the comparison fails with
    // the actual HTML in its message.
    if (!html.startsWith(u"<html><body>") || !html.endsWith(u"</body></html>"))
        return u"malformed: "_s + html;
    // Cuts the wrapper by length: "<html><body>" is 12 characters and "</body></html>" is 14. An
    // empty document gives an empty string.
    return html.mid(12, html.size() - 12 - 14);
}

// With TAVIMOR_CAPTURAS set, the dialog's picture goes into that folder.
void capturar(QWidget &dialogo, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("TAVIMOR_CAPTURAS");
    if (!pasta.isEmpty())
        dialogo.grab().save(QDir(pasta).filePath(nome + u".png"_s));
}

// Shown, its grids' models checked as they change.
void mostrar(QWidget &dialogo)
{
    // The watch is set before show(), so that what the models do while the dialog opens is checked
    // too.
    ModelChecks::watch(dialogo);
    dialogo.show();
    // A failing QVERIFY returns from this helper only: the failure is recorded, but the calling
    // test runs on.
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
}

// The older after-sales rows: customer 100 with a contact, 400 without; the
// table reference 101 (010010001) in colour 3 with one picture whose
// rectangle (400,50)-(600,150) is the top 020020002 and whose ellipse
// (400,200)-(600,300) is the leg 030030003; a request sent to the company on 2026-12-03 with an item.
void semearAssistencias(ScreenTestContext &db)
{
    // The statements run one at a time and in order. The figures' coordinates are opposite
    // corners, so the centres are (500,100) for the top and (500,250) for the leg, the points the
    // tests click. Only figure 21 is given colours, opacity and border width; figure 22 leaves
    // those columns null. The seeded request and its item have the ids -900 and -901, which later
    // queries use to tell them from new rows.
    for (const QString &sql : {
             u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, CODCID, CODREG) VALUES (1, 100, 'MOVEIS CENTRO', "
             "'3550308', 7)"_s,
             u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, CODCID, CODREG) VALUES (1, 400, 'SEM CONTATO', "
             "'3550308', 7)"_s,
             u"INSERT INTO TBCLIENTESCONT (CODEMP, CODCLI, SEQUENCIA, NOME) VALUES (1, 100, 1, 'JOAO')"_s,
             u"INSERT INTO TBPRODUTOS (CODEMP, CODPRO, DESCRICAO, CODREF) VALUES (1, '010010001', 'MESA JANTAR', "
             "101)"_s,
             u"INSERT INTO TBPRODUTOS (CODEMP, CODPRO, DESCRICAO, CODREF) VALUES (1, '020020002', 'TAMPO', 202)"_s,
             u"INSERT INTO TBPRODUTOS (CODEMP, CODPRO, DESCRICAO, CODREF) VALUES (1, '030030003', 'PE', 303)"_s,
             u"INSERT INTO TBCORES (CODEMP, COR, SIGLA) VALUES (1, 3, 'AZUL')"_s,
             u"INSERT INTO TBCORES (CODEMP, COR, SIGLA) VALUES (1, 5, 'CINZA')"_s,
             u"INSERT INTO TBPRODUTOSCOR (CODEMP, CODPRO, COR) VALUES (1, '010010001', 3)"_s,
             u"INSERT INTO TBPRODUTOSASSISTENCIAMAPEAMENT (ID_PROD_ASSIST_MAPEAMENTO, CODEMP, CODPRO, CD_DERIVACAO, "
             "ID_IMAGEM_MAPEAMENTO) VALUES (1, 1, '010010001', 3, 10)"_s,
             u"INSERT INTO TBANEXOS (ID_ANEXO, ID_IMAGEM_MAPEAMENTO, CONTEUDO) VALUES (1, 10, x'"_s
                 + QString::fromLatin1(figuraMesa().toHex()) + u"')"_s,
             u"INSERT INTO TBFIGURAS (ID_FIGURA, ID_IMAGEM_MAPEAMENTO, TP_FIGURA, TITULO, GRUPO, HABILITADO, VISIVEL, "
             "CORPREENCHIMENTO, CORBORDAPREENCHIMENTO, CORSELECIONADO, OPACIDADEPREENCHIMENTO, "
             "LARGURABORDASELECIONADO) VALUES (21, 10, 'RETANGULO', 'TAMPO', 'TAMPO', 'S', 'S', 'clYellow', "
             "'$000000FF', '', 40, 3)"_s,
             u"INSERT INTO TBFIGURAS (ID_FIGURA, ID_IMAGEM_MAPEAMENTO, TP_FIGURA, TITULO, GRUPO, HABILITADO, VISIVEL) "
             "VALUES (22, 10, 'ELIPSE', 'PE', 'PE', 'S', 'S')"_s,
             u"INSERT INTO TBFIGURASCOORDENADAS (ID_COORDENADA, X, Y, ID_FIGURA) VALUES (1, 400, 50, 21)"_s,
             u"INSERT INTO TBFIGURASCOORDENADAS (ID_COORDENADA, X, Y, ID_FIGURA) VALUES (2, 600, 150, 21)"_s,
             u"INSERT INTO TBFIGURASCOORDENADAS (ID_COORDENADA, X, Y, ID_FIGURA) VALUES (3, 400, 200, 22)"_s,
             u"INSERT INTO TBFIGURASCOORDENADAS (ID_COORDENADA, X, Y, ID_FIGURA) VALUES (4, 600, 300, 22)"_s,
             u"INSERT INTO TBMAPEAMENTOFIGURA (ID_MAPEAMENTO_FIGURA, ID_PROD_ASSIST_MAPEAMENTO, CODEMP, CODPRO_COMP, "
             "CD_DERIVACAO_COMP, ID_FIGURA) VALUES (31, 1, 1, '020020002', 3, 21)"_s,
             u"INSERT INTO TBMAPEAMENTOFIGURA (ID_MAPEAMENTO_FIGURA, ID_PROD_ASSIST_MAPEAMENTO, CODEMP, CODPRO_COMP, "
             "CD_DERIVACAO_COMP, ID_FIGURA) VALUES (32, 1, 1, '030030003', 3, 22)"_s,
             u"INSERT INTO TBASSISTENCIAS (ID_ASSISTENCIA, CODEMP, CODFIL, CODREG, CODCLI, DT_ASSISTENCIA, "
             "TRANSMITIDO, COPIAR, NOME_CONTATO) VALUES (-900, 1, 1, 7, 100, '2026-12-03 15:00', 'S', 'N', "
             "'JOAO')"_s,
             u"INSERT INTO TBASSISTENCIASPRODUTOS (ID_ASSISTENCIA_PRODUTO, ID_ASSISTENCIA, CODEMP, CODPRO, "
             "CD_DERIVACAO, CODPRO_PAI, CD_DERIVACAO_PAI, QUANTIDADE, MOTIVO, TRANSMITIDO) VALUES (-901, -900, 1, "
             "'020020002', 3, '010010001', 3, 1, 'TROCAR', 'S')"_s,
         })
        db.run(sql);
}

// What the component dialog is given: the reason and the quantity.
struct TComponenteDigitado
{
    QString motivo;
    // Zero until set, a quantity the component dialog's own OK refuses.
    double quantidade = 0;
};

} // namespace

// The older order's dialogs of the customer side: the city lookup, the debt
// warning and the customer alert with its RTF text; the older after-sales
// forms (the request, its exploded-view picker, the component dialog) and
// their opening from the main form and the older order form.
class tst_DialogosAntigos : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new database for each test and each data row, so the counts the tests compare start
        // from known contents. The four cities are what the lookup tests expect to find: three in
        // SP beginning with SA, one in PR that does not.
        m_db = std::make_unique<ScreenTestContext>();
        m_db->run(u"EXECUTE BLOCK AS BEGIN "
                  "INSERT INTO TBCIDADES (CODCID, CIDADE, ESTADO) VALUES ('3550308', 'SAO PAULO', 'SP'); "
                  "INSERT INTO TBCIDADES (CODCID, CIDADE, ESTADO) VALUES ('3548500', 'SANTOS', 'SP'); "
                  "INSERT INTO TBCIDADES (CODCID, CIDADE, ESTADO) VALUES ('3548906', 'SAO CARLOS', 'SP'); "
                  "INSERT INTO TBCIDADES (CODCID, CIDADE, ESTADO) VALUES ('4106902', 'CURITIBA', 'PR'); END"_s);
    }

    void cleanup()
    {
        // m_form is null when the test opened no after-sales form or the form is already gone. The
        // form is deleted while the database it works on still exists, and with two answers lined
        // up, in case a test stopped halfway and left an edit open.
        if (m_form) {
            MessageAnswers respostas({ QNMessageDlg::mrYes, QNMessageDlg::mrYes });
            delete m_form;
        }
        // The steps hold references to local variables of the test that has just ended, so they
        // must not outlive it.
        m_passos.clear();
        m_componentes.clear();
        m_db.reset();
    }

    // --- RTF to rich text

    void rtf_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // Even an empty text must come back inside the outer tags, or corpo would report it as
        // malformed.
        QTest::newRow("empty") << QString() << QString();
        // Text that does not start as RTF keeps its lines as paragraphs. CR LF and a lone LF both
        // count as one break, two breaks in a row give an empty paragraph, and the break at the
        // very end adds none.
        QTest::newRow("plain text kept, escaped")
            << u"a <b> & \"c\"\r\nlinha 2\n\nfim\n"_s
            << u"<p>a &lt;b&gt; &amp; &quot;c&quot;</p><p>linha 2</p><p/><p>fim</p>"_s;
        // \par ends a paragraph rather than starting one, so the last one here does not leave an
        // empty paragraph behind.
        QTest::newRow("paragraphs") << u"{\\rtf1 a\\par b\\par}"_s << u"<p>a</p><p>b</p>"_s;
        QTest::newRow("empty paragraph") << u"{\\rtf1 a\\par\\par b}"_s << u"<p>a</p><p/><p>b</p>"_s;
        QTest::newRow("line and tab") << u"{\\rtf1 a\\line b\\tab c}"_s << u"<p>a<br />b\tc</p>"_s;
        // Of the two spaces after \b0 the first only ends the control word; the second is text and
        // stays before the z.
        QTest::newRow("bold on and off") << u"{\\rtf1 x \\b y\\b0  z}"_s << u"<p>x <b>y</b> z</p>"_s;
        // Each change of format closes the current run and opens another with the full set of
        // tags, which is why b is wrapped in both and c again in <i> alone.
        QTest::newRow("italic and underline") << u"{\\rtf1 \\i a\\ul b\\ulnone c\\i0 d\\ul e\\ul0 f}"_s
                                              << u"<p><i>a</i><i><u>b</u></i><i>c</i>d<u>e</u>f</p>"_s;
        QTest::newRow("plain ends all") << u"{\\rtf1 \\b\\i\\ul a\\plain b}"_s << u"<p><b><i><u>a</u></i></b>b</p>"_s;
        // A closing brace brings back the format that was in force at its opening one: after {\i
        // c} the d is bold only, and e is plain.
        QTest::newRow("group restores") << u"{\\rtf1 a{\\b b{\\i c}d}e}"_s
                                        << u"<p>a<b>b</b><b><i>c</i></b><b>d</b>e</p>"_s;
        // Tags are written only when there is text to put in them, so switching bold on and off at
        // once leaves no empty <b></b>.
        QTest::newRow("format without text") << u"{\\rtf1 \\b\\b0 a}"_s << u"<p>a</p>"_s;
        // The bytes are read as Windows-1252, not Latin-1: 80 is the euro sign, 93 and 94 are the
        // curly quotes.
        QTest::newRow("windows-1252") << u"{\\rtf1 Ol\\'e1 \\'80 \\'93x\\'94}"_s << u"<p>Olá € “x”</p>"_s;
        // Without two hex digits the \' is dropped and the characters after it are kept as text.
        QTest::newRow("bad hex shown as text") << u"{\\rtf1 a\\'zz}"_s << u"<p>azz</p>"_s;
        QTest::newRow("unicode, fallback skipped") << u"{\\rtf1 Cora\\u231?\\u227?o}"_s << u"<p>Coração</p>"_s;
        QTest::newRow("uc2") << u"{\\rtf1\\uc2 \\u8364 EU!}"_s << u"<p>€!</p>"_s;
        QTest::newRow("uc0") << u"{\\rtf1\\uc0\\u8364 x}"_s << u"<p>€x</p>"_s;
        // The skip length belongs to its group. Inside, uc2 drops a and b; outside it is one
        // again, so c is dropped and d stays.
        QTest::newRow("uc kept in its group") << u"{\\rtf1{\\uc2\\u8364 ab}\\u8364 cd}"_s << u"<p>€€d</p>"_s;
        QTest::newRow("fallback as hex") << u"{\\rtf1\\u233\\'e9x}"_s << u"<p>éx</p>"_s;
        // The parameter is a signed 16-bit number: 65536 - 10179 = 55357 (D83D) and 65536 - 8704 =
        // 56832 (DE00). The two halves must be joined across the skipped question mark to give one
        // character.
        QTest::newRow("negative, surrogate pair") << u"{\\rtf1\\u-10179?\\u-8704?}"_s << u"<p>😀</p>"_s;
        // Half a pair, or a number that does not fit 16 bits as in the next row, becomes the
        // replacement character, and reading goes on with the x.
        QTest::newRow("lone surrogate") << u"{\\rtf1\\u-10179?x}"_s << u"<p>\uFFFDx</p>"_s;
        QTest::newRow("out of range") << u"{\\rtf1\\u99999?x}"_s << u"<p>\uFFFDx</p>"_s;
        // After the escaped backslash the b is plain text, not the control word for bold.
        QTest::newRow("escaped symbols") << u"{\\rtf1 \\{a\\} \\\\b\\~c}"_s << u"<p>{a} \\b\u00A0c</p>"_s;
        QTest::newRow("html escaped") << u"{\\rtf1 <script>&\"</script>}"_s
                                      << u"<p>&lt;script&gt;&amp;&quot;&lt;/script&gt;</p>"_s;
        // The names and colour numbers inside the tables are data about the document and must not
        // show up as its text.
        QTest::newRow("font and colour tables")
            << u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\cf1\\fs20 texto}"_s
            << u"<p>texto</p>"_s;
        // \* marks a group a reader may skip if it does not know it; the groups nested inside go
        // with it, so neither b nor c appears.
        QTest::newRow("ignorable destinations")
            << u"{\\rtf1{\\*\\generator Riched20 10.0;}a{\\*\\unknown b{c}}d}"_s << u"<p>ad</p>"_s;
        // \bin3 takes the next three characters as raw data whatever they are. Here they are
        // "}{}", and only the brace after them closes the picture. Counting them as groups would
        // lose the b.
        QTest::newRow("picture with binary") << u"{\\rtf1 a{\\pict\\wmetafile8 0f0e\\bin3 }{}}b}"_s << u"<p>ab</p>"_s;
        // A line break in the source is no text at all, so a and b join, while a backslash right
        // before a line break acts as \par.
        QTest::newRow("line breaks of the file") << u"{\\rtf1 a\r\nb\\\nc}"_s << u"<p>ab</p><p>c</p>"_s;
        // The brace that closes the first group ends the document; what follows it is dropped.
        QTest::newRow("text after the document") << u"{\\rtf1 a}b"_s << u"<p>a</p>"_s;
        // Input that ends early still gives well-formed HTML: the open bold and the paragraph are
        // closed.
        QTest::newRow("unclosed") << u"{\\rtf1 \\b a"_s << u"<p><b>a</b></p>"_s;
        QTest::newRow("backslash at the end") << u"{\\rtf1 a\\"_s << u"<p>a</p>"_s;
        // The shape of a text saved by an editor: tables, a generator group, many control words
        // without effect here, and line breaks between them. Only the sentence and its two formats
        // may come out.
        QTest::newRow("word pad")
            << u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\n"
               u"{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \n"
               u"\\pard\\sa200\\sl276\\slmult1\\b\\f0\\fs22\\lang22 Aten\\'e7\\'e3o:\\b0  cliente s\\'f3 compra \\i "
               u"\\'e0 vista\\i0 .\\par\n"
               u"}\n"_s
            << u"<p><b>Atenção:</b> cliente só compra <i>à vista</i>.</p>"_s;
    }

    void rtf()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        // Both sides are in the short form of corpo, so the expected values need not repeat the
        // wrapper and paragraph styles.
        QCOMPARE(corpo(RtfText::toHtml(texto)), esperado);
    }

    void rtfLimits()
    {
        RtfText::Limits limits;
        // The outermost group counts as one, so {\rtf1{{x}}} is exactly at the limit, while the
        // innermost group of the next text is the fourth level.
        limits.maxDepth = 3;
        QCOMPARE(corpo(RtfText::toHtml(u"{\\rtf1{{x}}}"_s, limits)), u"<p>x</p>"_s); // three deep: read
        // Deeper groups are left out, and what they say does not leak out.
        QCOMPARE(corpo(RtfText::toHtml(u"{\\rtf1 a{{{\\b y\\par}}}z}"_s, limits)), u"<p>az</p>"_s);

        // Reading stops at the length, and what was read is closed.
        limits = {};
        // The limit counts source characters, control words included: "{\rtf1 \b " takes 10 of the
        // 12, leaving room for a and b. In plain text the 12 are letters, hence a to l.
        limits.maxLength = 12;
        QCOMPARE(corpo(RtfText::toHtml(u"{\\rtf1 \\b abcdefgh}"_s, limits)), u"<p><b>ab</b></p>"_s);
        QCOMPARE(corpo(RtfText::toHtml(u"abcdefghijklmnop"_s, limits)), u"<p>abcdefghijkl</p>"_s);

        // Nesting far past the default depth: the text around it stays.
        const QString fundo = u"{\\rtf1 a"_s + QString(200'000, u'{') + u'x' + QString(200'000, u'}') + u"b}"_s;
        // The opening and closing braces match in number, so b is back at the document's own level
        // and must be read. Depth has to be counted even through skipped groups, and without a
        // call per level, which could exhaust the stack.
        QCOMPARE(corpo(RtfText::toHtml(fundo)), u"<p>ab</p>"_s);
    }

    // --- City lookup

    void cidadesSearch_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("cidades");
        QTest::newRow("start of the name") << u"SAO"_s << u"SAO CARLOS,SAO PAULO"_s;
        // A lower-case s finds the names stored in capitals; the expected list is also in
        // alphabetical order, not in the order of insertion.
        QTest::newRow("typed in capitals") << u"s"_s << u"SANTOS,SAO CARLOS,SAO PAULO"_s;
        QTest::newRow("empty lists all") << QString() << u"CURITIBA,SANTOS,SAO CARLOS,SAO PAULO"_s;
        // The percent sign is matched as a character, and no city starts with "SA%". Taken as a
        // wildcard it would list three.
        QTest::newRow("wildcards are text") << u"SA%"_s << QString();
        // The whole input, quotes included, is the start of a name to look for, and no city has
        // it.
        QTest::newRow("quotes are text") << u"SAO' OR '1'='1"_s << QString();
    }

    void cidadesSearch()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, cidades);
        TFCidadesProcura procura(m_db->context);
        QCOMPARE(GridText::headers(*procura.GCidades), (QStringList{ u"Cidade"_s, u"Uf"_s }));
        mostrar(procura);
        QVERIFY(!procura.TTBCidades->isActive()); // nothing listed before a search
        QCOMPARE(QApplication::focusWidget(), procura.edCidade);
        QTest::keyClicks(procura.edCidade, digitado);
        // Leaving the edit is what runs the search; no button is involved.
        QTest::keyClick(procura.edCidade, Qt::Key_Tab);
        QCOMPARE(GridText::cells(*procura.GCidades, 0).join(u','), cidades);
        // The focus moves to the grid even when the list came back empty, as in the rows that
        // expect no city.
        QCOMPARE(QApplication::focusWidget(), procura.GCidades);
        if (digitado == u"SAO")
            capturar(procura, u"FCidadesProcura"_s);
    }

    void cidadesChoose()
    {
        TFCidadesProcura procura(m_db->context);
        mostrar(procura);
        QTest::keyClicks(procura.edCidade, u"SAO"_s);
        // The search leaves SAO CARLOS on the first row and SAO PAULO on the second, so one Down
        // reaches SAO PAULO, whose code is 3550308.
        QTest::keyClick(procura.edCidade, Qt::Key_Return); // the edit moves on: the search runs
        QCOMPARE(QApplication::focusWidget(), procura.GCidades);
        QTest::keyClick(procura.GCidades, Qt::Key_Down);
        QTest::keyClick(procura.GCidades, Qt::Key_Return);
        QCOMPARE(procura.result(), int(QDialog::Accepted));
        QCOMPARE(procura.codCid(), u"3550308"_s);
    }

    void cidadesEscapeChoosesNothing()
    {
        TFCidadesProcura procura(m_db->context);
        mostrar(procura);
        // Tab with nothing typed lists the four cities, so there is a current row that could have
        // been taken; Escape must still leave the code empty.
        QTest::keyClick(procura.edCidade, Qt::Key_Tab);
        QTest::keyClick(procura.GCidades, Qt::Key_Escape);
        QVERIFY(!procura.isVisible());
        QCOMPARE(procura.result(), int(QDialog::Rejected));
        QCOMPARE(procura.codCid(), QString());
    }

    void cidadesPageUpSearchesAgain()
    {
        TFCidadesProcura procura(m_db->context);
        mostrar(procura);
        QTest::keyClicks(procura.edCidade, u"SA"_s);
        QTest::keyClick(procura.edCidade, Qt::Key_Tab);
        QCOMPARE(GridText::cells(*procura.GCidades, 0).join(u','), u"SANTOS,SAO CARLOS,SAO PAULO"_s);
        QTest::keyClick(procura.GCidades, Qt::Key_Down);
        // Page Up in the grid goes back to the edit with the typed text kept.
        QTest::keyClick(procura.GCidades, Qt::Key_PageUp);
        QCOMPARE(QApplication::focusWidget(), procura.edCidade);
        // End drops any selection and puts the cursor after "SA". Without it the new letters could
        // replace the text instead of completing it to "SAO C".
        QTest::keyClick(procura.edCidade, Qt::Key_End);
        QTest::keyClicks(procura.edCidade, u"O C"_s);
        QTest::keyClick(procura.edCidade, Qt::Key_Tab);
        QCOMPARE(GridText::cells(*procura.GCidades, 0).join(u','), u"SAO CARLOS"_s);
        // Shown again, the text starts empty and the last list stays.
        procura.hide();
        mostrar(procura);
        QCOMPARE(procura.edCidade->text(), QString());
        QCOMPARE(GridText::cells(*procura.GCidades, 0).join(u','), u"SAO CARLOS"_s);
    }

    void cidadesOkOnAnEmptyListStaysOpen()
    {
        TFCidadesProcura procura(m_db->context);
        mostrar(procura);
        // No search has run, so there is no row to take: OK neither closes the dialog nor sets a
        // code.
        procura.findChild<QPushButton *>(u"btnOk"_s)->click();
        QVERIFY(procura.isVisible());
        QCOMPARE(procura.codCid(), QString());
    }

    void cidadesErrorsGoThroughTheContext()
    {
        MessageAnswers answers({ QNMessageDlg::mrOk });
        TFCidadesProcura procura(m_db->context);
        mostrar(procura);
        // A letter the database's code page has no place for.
        QTest::sendKeyEvent(QTest::Click, procura.edCidade, Qt::Key_unknown, u"ā"_s, Qt::NoModifier);
        // The search started by leaving the edit fails. The error must come up once as a message,
        // and the focus stays in the edit so the text can be corrected.
        QTest::keyClick(procura.edCidade, Qt::Key_Tab);
        QCOMPARE(answers.shown.size(), 1);
        QCOMPARE(answers.shown.first().kind, QNMessageDlg::mtError);
        QVERIFY(procura.isVisible());
        QCOMPARE(QApplication::focusWidget(), procura.edCidade);
    }

    // --- Debt warning

    void dividaShowsWhatTheCallerWrote()
    {
        TFClientesDivida divida(m_db->context);
        QCOMPARE(divida.windowTitle(), u"Cliente com dívida"_s);
        divida.edtDuplicatas->setText(u"1.234,50"_s);
        divida.edtCheques->setText(u"0,00"_s);
        // Written by name, then read through the getters: a misspelt or undeclared property would
        // only create a dynamic one, and codCli() and dup() would not change.
        divida.setProperty("CodCli", 1702);
        divida.setProperty("dup", 1234.5);
        QCOMPARE(divida.codCli(), 1702);
        QCOMPARE(divida.dup(), 1234.5);
        mostrar(divida);
        QStringList textos;
        // The amount is looked for among the labels together with the fixed texts, so this also
        // shows that edtDuplicatas is a label and displays what was set.
        for (const QLabel *label : divida.findChildren<QLabel *>())
            textos << label->text();
        for (const QString &texto : { u"Atenção"_s, u"Favor verificar com o cliente os seguintes valores em aberto."_s,
                                      u"Duplicatas Vencidas"_s, u"Cheques Devolvidos"_s, u"1.234,50"_s })
            QVERIFY2(textos.contains(texto), qPrintable(texto));
        QVERIFY(!divida.btnDetalhes->isEnabled()); // no history to open
        capturar(divida, u"FClientesDivida"_s);
        divida.btnSair->click();
        QCOMPARE(divida.result(), int(QDialog::Accepted));
    }

    void dividaDetails_data()
    {
        QTest::addColumn<double>("dup");
        QTest::addColumn<double>("cheq");
        QTest::addColumn<TFClientesDivida::TPaginaHistorico>("pagina");
        // Instalments decide first: an amount as small as 0.01 opens their page even when there
        // are cheques. The cheques' page needs an instalment amount of zero, and with both at zero
        // the customer's record is opened.
        QTest::newRow("cheques only") << 0.0 << 150.0 << TFClientesDivida::TPaginaHistorico::Cheques;
        QTest::newRow("both") << 10.0 << 150.0 << TFClientesDivida::TPaginaHistorico::Duplicatas;
        QTest::newRow("instalments only") << 0.01 << 0.0 << TFClientesDivida::TPaginaHistorico::Duplicatas;
        QTest::newRow("neither") << 0.0 << 0.0 << TFClientesDivida::TPaginaHistorico::Cadastro;
    }

    void dividaDetails()
    {
        QFETCH(double, dup);
        QFETCH(double, cheq);
        QFETCH(TFClientesDivida::TPaginaHistorico, pagina);
        TFClientesDivida divida(m_db->context);
        QList<std::pair<int, TFClientesDivida::TPaginaHistorico>> aberturas;
        // The handler takes the place of the history form and records its arguments, so the test
        // sees which customer and page were asked for, and that it was called just once.
        divida.setAbrirHistorico([&](int codCli, TFClientesDivida::TPaginaHistorico aberta) {
            aberturas.append({ codCli, aberta });
        });
        divida.setCodCli(1702);
        divida.setDup(dup);
        divida.setCheq(cheq);
        mostrar(divida);
        divida.btnDetalhes->click();
        QCOMPARE(aberturas.size(), 1);
        QCOMPARE(aberturas.first().first, 1702);
        QCOMPARE(aberturas.first().second, pagina);
        // Opening the history also closes the warning, with Rejected, whereas btnSair closes it
        // with Accepted.
        QVERIFY(!divida.isVisible());
        QCOMPARE(divida.result(), int(QDialog::Rejected));
    }

    void dividaHistoryFailureIsShown()
    {
        MessageAnswers answers({ QNMessageDlg::mrOk });
        TFClientesDivida divida(m_db->context);
        divida.setAbrirHistorico([](int, TFClientesDivida::TPaginaHistorico) {
            // Thrown from inside a button's click. It has to be caught and shown before it gets
            // back to Qt's event handling, which does not support exceptions passing through it.
            throw Exception(u"Cliente não Encontrado ou não pertence a Região Selecionada !"_s);
        });
        mostrar(divida);
        divida.btnDetalhes->click();
        QCOMPARE(answers.texts(), QStringList{ u"Cliente não Encontrado ou não pertence a Região Selecionada !"_s });
        // The failure does not keep the warning open: it is closed as after a successful opening.
        QVERIFY(!divida.isVisible());
    }

    // --- Customer alert

    void alertShowsTheCurrentCustomersText_data()
    {
        QTest::addColumn<QString>("alerta");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("negrito");
        // The last column is the text expected in bold. For the plain row it is empty, and
        // characters such as < must appear as typed rather than be taken for markup.
        QTest::newRow("rich text")
            << u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 N\\'e3o vender \\b a prazo\\b0 .\\par\\i Ligar antes\\i0 .\\par}"_s
            << u"Não vender a prazo.\nLigar antes."_s << u"a prazo"_s;
        QTest::newRow("plain text unchanged")
            << u"Só à vista <sem cheque>\ncobrar frete"_s << u"Só à vista <sem cheque>\ncobrar frete"_s << QString();
    }

    void alertShowsTheCurrentCustomersText()
    {
        QFETCH(QString, alerta);
        QFETCH(QString, mostrado);
        QFETCH(QString, negrito);
        m_db->run(u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC) VALUES (1, 10, 'SEM ALERTA')"_s);
        // Quotes are doubled for the SQL literal. The RTF sample needs it, since its \'e3 contains
        // one.
        m_db->run(u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, ALERTA_PLUVAN) VALUES (1, 20, 'COM ALERTA', '"_s
                  + QString(alerta).replace(u'\'', u"''"_s) + u"')"_s);
        QueryDataSet clientes;
        clientes.setTransaction(&m_db->context.transaction());
        clientes.setSql(u"SELECT CODCLI, RAZSOC, ALERTA_PLUVAN FROM TBCLIENTES ORDER BY CODCLI"_s);
        clientes.open();
        // Customer 10 has no alert and customer 20 does. Standing on the last row shows that the
        // dialog reads the current record and not the first.
        clientes.last();

        TFAlertaCliente alertaCliente(m_db->context);
        alertaCliente.dsAlertaCliente->setDataSet(&clientes);
        QCOMPARE(alertaCliente.windowTitle(), u"Alerta"_s);
        mostrar(alertaCliente);
        QVERIFY(alertaCliente.dbAlerta->isReadOnly());
        QCOMPARE(alertaCliente.dbAlerta->toPlainText(), mostrado);
        QString emNegrito;
        // The rich text is read back as Qt holds it: blocks are paragraphs, fragments are runs of
        // one format. Joining the bold fragments gives exactly the words the RTF marked.
        for (QTextBlock block = alertaCliente.dbAlerta->document()->begin(); block.isValid(); block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
                if (fragment.fragment().charFormat().fontWeight() == QFont::Bold)
                    emNegrito += fragment.fragment().text();
        QCOMPARE(emNegrito, negrito);
        if (!negrito.isEmpty())
            capturar(alertaCliente, u"FAlertaCliente"_s);
        QCOMPARE(alertaCliente.btnSair->toolTip(), u"Sair"_s);
        alertaCliente.btnSair->click();
        QVERIFY(!alertaCliente.isVisible());
    }

    void alertWithoutTheFieldIsShownAsError()
    {
        MessageAnswers answers({ QNMessageDlg::mrOk });
        QueryDataSet clientes;
        clientes.setTransaction(&m_db->context.transaction());
        // The query leaves out ALERTA_PLUVAN, so reading the alert fails while the dialog is being
        // shown. The message must name the missing field, and the text stays empty.
        clientes.setSql(u"SELECT CODCLI FROM TBCLIENTES"_s);
        clientes.open();
        TFAlertaCliente alerta(m_db->context);
        alerta.dsAlertaCliente->setDataSet(&clientes);
        mostrar(alerta);
        QCOMPARE(answers.shown.size(), 1);
        QVERIFY2(answers.texts().first().contains(u"ALERTA_PLUVAN"), qPrintable(answers.texts().first()));
        QCOMPARE(alerta.dbAlerta->toPlainText(), QString());
    }

    // --- Older after-sales forms

    void initTestCase()
    {
        // Made once for the whole run: Qt Test calls initTestCase before the first init and
        // cleanupTestCase after the last cleanup. The after-sales forms opened in between find it
        // in place.
        m_gerenciador = std::make_unique<QWidget>();
        new TQNTransactionControlManager(m_gerenciador.get());
    }

    void cleanupTestCase() { m_gerenciador.reset(); }

    // A request of customer 100 with a component picked on the picture,
    // picked again with another reason (one item), saved and read back.
    void assistenciaComComponenteDaFigura()
    {
        semearAssistencias(*m_db);
        TFAssistencia &form = abrirAssistencia();
        int figuras = -1;
        bool comImagem = false;
        QString produtoPai;
        // Runs where the picker would be executed as a modal dialog. What the test checks later is
        // copied into locals here, as the dialog is only at hand during the step.
        m_passos[u"FAssistenciaLan"_s] = [&](QDialog &dialogo) {
            auto &lan = static_cast<TFAssistenciaLan &>(dialogo);
            mostrar(lan);
            lan.edCodRefPai->setValue(101);
            // Setting a value in code does not leave the field, so the exit handlers are called by
            // hand. The first fills the colours of reference 101, the second loads the picture for
            // the chosen colour.
            lan.edCodRefPaiExit();
            // QCOMPARE contains a plain return, which does not compile in a lambda that returns
            // int, so it gets a void lambda of its own.
            [&] { QCOMPARE(lan.dbDerivacaoPai->count(), 1); }();
            lan.dbDerivacaoPai->setCurrentIndex(0);
            lan.dbDerivacaoPaiExit();
            figuras = lan.mapaImagem->Count();
            comImagem = lan.mapaImagem->HasPicture();
            // A click on the top's rectangle, as the user does.
            const QPoint topo = lan.mapaImagem->mapFromScene(QPointF(500, 100));
            // The scene point is turned into viewport coordinates first, because the view may
            // scale or scroll the picture. The ClickAt that follows picks the same figure a second
            // time.
            QTest::mouseClick(lan.mapaImagem->viewport(), Qt::LeftButton, {}, topo);
            lan.mapaImagem->ClickAt(QPoint(500, 100), false);
            produtoPai = m_form->dados().TTBAssistenciasProdutos().fieldByName(u"PRODUTO_PAI").asString();
            lan.botoes->button(QDialogButtonBox::Ok)->click();
            return lan.result();
        };
        // One entry for each of the two clicks, used in this order.
        m_componentes = { { u"TROCAR"_s, 2 }, { u"REPOR"_s, 3 } };

        // A single answer, for the question on saving; the quantities and reasons are valid, so no
        // other message is due.
        MessageAnswers respostas({ QNMessageDlg::mrYes });
        form.actAdd->trigger();
        DataSet &solicitacao = form.dados().TTBAssistencias();
        solicitacao.fieldByName(u"CODCLI").setAsInteger(100);
        form.dbCodCliExit();
        QCOMPARE(form.edRazSoc->text(), u"MOVEIS CENTRO"_s);
        // The form starts on another month; the November date is what makes the list's period move
        // after saving.
        solicitacao.fieldByName(u"DT_ASSISTENCIA").setAsDateTime(QDateTime(QDate(2026, 11, 20), QTime()));
        solicitacao.fieldByName(u"NOME_CONTATO").setAsString(u"JOAO"_s);
        QVERIFY(form.actAdicionarProduto->isEnabled());
        form.actAdicionarProduto->trigger();
        QCOMPARE(m_mostrados,
                 QStringList({ u"FAssistenciaLan"_s, u"FAssistenciaComponente"_s, u"FAssistenciaComponente"_s }));
        QCOMPARE(figuras, 2);
        QVERIFY(comImagem);
        // The second click finds the item of the first: its reason and quantity proposed.
        QCOMPARE(m_propostos, QStringList({ u"/0"_s, u"TROCAR/2"_s }));
        // The text is the reference, the description padded to 50 characters, then the colour's
        // name.
        QCOMPARE(produtoPai, u"101 "_s + u"MESA JANTAR"_s.leftJustified(50) + u"AZUL"_s);
        // Picking the same component twice changes its item instead of adding a second one.
        QCOMPARE(form.dados().TTBAssistenciasProdutos().recordCount(), 1);
        form.actSave->trigger();
        QCOMPARE(respostas.texts(), QStringList{ u"Gravar os dados?"_s });

        // The seeded request belongs to the same customer, so it is left out by its id.
        const QString id = gravado(u"SELECT ID_ASSISTENCIA FROM TBASSISTENCIAS WHERE CODCLI = 100 AND "
                                   "ID_ASSISTENCIA <> -900"_s)
                               .toString();
        QVERIFY(id.toLongLong() < 0);
        // The fields are joined into one string to compare them at once. In SQL a null in any of
        // them makes the whole result null, so this also proves that none was left empty.
        QCOMPARE(gravado(u"SELECT CODEMP || '/' || CODFIL || '/' || CODREG || '/' || TRANSMITIDO || '/' || COPIAR || "
                         "'/' || ID_COMP || '/' || NOME_CONTATO FROM TBASSISTENCIAS WHERE ID_ASSISTENCIA = "_s
                         + id)
                     .toString(),
                 u"1/1/7/N/S/4/JOAO"_s);
        // REPOR and 3 are the values of the second pick, which replaced TROCAR and 2. The item
        // also takes over the request's company and region.
        QCOMPARE(gravado(u"SELECT CODEMP || '/' || CODPRO || '/' || CD_DERIVACAO || '/' || CODPRO_PAI || '/' || "
                         "CD_DERIVACAO_PAI || '/' || CAST(QUANTIDADE AS INTEGER) || '/' || MOTIVO || '/' || "
                         "TRANSMITIDO || '/' || ID_COMP || '/' || CODREG FROM TBASSISTENCIASPRODUTOS WHERE "
                         "ID_ASSISTENCIA = "_s
                         + id)
                     .toString(),
                 u"1/020020002/3/010010001/3/3/REPOR/N/4/7"_s);
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIASPRODUTOS WHERE ID_ASSISTENCIA = "_s + id).toInt(), 1);
        // Saved in November: the list moved to that month and shows it.
        QCOMPARE(form.edPeriodo->StartDate().date(), QDate(2026, 11, 1));
        QCOMPARE(form.edPeriodo->EndDate().date(), QDate(2026, 11, 30));
        QCOMPARE(form.dados().TTBAssistencias().fieldByName(u"ID_ASSISTENCIA").asString(), id);
        QCOMPARE(form.PaginaControle->currentWidget()->objectName(), u"tsCadastro"_s);
        QVERIFY(!form.actSave->isEnabled());
        // The callback that reports changed requests ran once for the save, although both a
        // request and an item were written.
        QCOMPARE(m_alterou, 1);
    }

    void verificacoes_data()
    {
        QTest::addColumn<QVariant>("codCli");
        QTest::addColumn<bool>("cadastrado");
        QTest::addColumn<QVariant>("data");
        QTest::addColumn<QString>("recusa");
        const QVariant hoje = QDateTime(QDate(2026, 12, 15), QTime());
        QTest::newRow("complete") << QVariant(100) << true << hoje << QString();
        // The customer is checked before the date, and a missing customer is told apart from a
        // code that is not registered.
        QTest::newRow("no customer") << QVariant() << false << hoje << u"Cliente deve ser preenchido !"_s;
        QTest::newRow("unknown customer") << QVariant(999) << false << hoje << u"Cliente não Cadastrado !"_s;
        QTest::newRow("no date") << QVariant(100) << true << QVariant() << u"Data Assistência deve ser preenchida !"_s;
    }

    // The checks before a request is saved; a refused one stays in edit with
    // nothing written.
    void verificacoes()
    {
        QFETCH(QVariant, codCli);
        QFETCH(bool, cadastrado);
        QFETCH(QVariant, data);
        QFETCH(QString, recusa);
        // The rule is checked alone first, with the registered flag passed in; the same case then
        // goes through the form, which has to find out by itself whether the customer exists.
        QCOMPARE(AssistenciaRegras::VerificaSolicitacao({ codCli, cadastrado, data }), recusa);

        semearAssistencias(*m_db);
        TFAssistencia &form = abrirAssistencia();
        // Yes to saving, then OK to the refusal. In the complete case the second answer is not
        // used, as the list of texts shows.
        MessageAnswers respostas({ QNMessageDlg::mrYes, QNMessageDlg::mrOk });
        form.actAdd->trigger();
        form.dados().TTBAssistencias().fieldByName(u"CODCLI").setValue(codCli);
        form.dados().TTBAssistencias().fieldByName(u"DT_ASSISTENCIA").setValue(data);
        form.actSave->trigger();
        const QStringList esperado
            = recusa.isEmpty() ? QStringList{ u"Gravar os dados?"_s } : QStringList{ u"Gravar os dados?"_s, recusa };
        QCOMPARE(respostas.texts(), esperado);
        // Save stays enabled only after a refusal, because the request is still being edited.
        QCOMPARE(form.actSave->isEnabled(), !recusa.isEmpty());
        // The seeded request counts as one; an accepted save makes two.
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIAS"_s).toInt(), recusa.isEmpty() ? 2 : 1);
    }

    void componente_data()
    {
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<QString>("recusa");
        QTest::newRow("both") << u"BRINDE"_s << 1.0 << QString();
        QTest::newRow("no reason") << QString() << 1.0 << u"Informe o Motivo da Assistência"_s;
        // With both missing, the reason is asked for first. Zero and negative quantities share one
        // message.
        QTest::newRow("no reason nor quantity") << QString() << 0.0 << u"Informe o Motivo da Assistência"_s;
        QTest::newRow("zero") << u"DIVIDA"_s << 0.0 << u"Informe a Quantidade dos Componentes"_s;
        QTest::newRow("negative") << u"RETIRAR"_s << -2.0 << u"Informe a Quantidade dos Componentes"_s;
    }

    // The component dialog's OK: refused with the reason focused, or closed.
    void componente()
    {
        QFETCH(QString, motivo);
        QFETCH(double, quantidade);
        QFETCH(QString, recusa);
        TFAssistenciaComponente dialogo(m_db->context);
        QCOMPARE(dialogo.windowTitle(), u"Componente"_s);
        QCOMPARE(dialogo.dbMotivo->count(), 5);
        mostrar(dialogo);
        dialogo.setMotivo(motivo);
        // The focus is put on the quantity beforehand, so finding it on the reason afterwards
        // shows that the refusal moved it, even when the quantity was what was wrong.
        dialogo.edQuantidade->setFocus();
        dialogo.setQuantidade(quantidade);
        // Lined up before the click, since the refusal's message appears during it.
        MessageAnswers respostas({ QNMessageDlg::mrOk });
        dialogo.botoes->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(respostas.texts(), recusa.isEmpty() ? QStringList() : QStringList{ recusa });
        QCOMPARE(dialogo.isVisible(), !recusa.isEmpty());
        if (!recusa.isEmpty())
            QCOMPARE(QApplication::focusWidget(), dialogo.dbMotivo);
        else
            QCOMPARE(dialogo.result(), int(QDialog::Accepted));
    }

    // A request sent to the company stays as it is; its items can only be seen.
    void transmitidaNaoAltera()
    {
        semearAssistencias(*m_db);
        // The period ends on 3 December at midnight while the request is from 15:00 that day, so
        // the end date has to count as a whole day.
        TFAssistencia &form = abrirSelecionando(QDate(2026, 12, 3));
        QCOMPARE(form.dados().TTBAssistencias().recordCount(), 1); // the last day is in the period
        QCOMPARE(form.dados().TTBAssistenciasProdutos().recordCount(), 1);
        QCOMPARE(form.edRazSoc->text(), u"MOVEIS CENTRO"_s);
        QVERIFY(form.dbTransmitido->isChecked());
        MessageAnswers respostas({ QNMessageDlg::mrOk });
        form.actEdit->trigger();
        QCOMPARE(respostas.texts(),
                 QStringList{ u"Solicitação de Assistência Técnica já Transmitida não pode ser Alterada !"_s });
        // The refusal leaves the data set browsing, and so the item actions below stay disabled.
        QVERIFY(!form.dados().TTBAssistencias().isEditing());
        for (TQNAction *acao : { form.actAdicionarProduto, form.actEditarProduto, form.actRemoverProduto })
            QVERIFY2(!acao->isEnabled(), qPrintable(acao->objectName()));
    }

    // Removing a request deletes its items and then itself, in one commit.
    void removerComItens()
    {
        semearAssistencias(*m_db);
        // RDB$DATABASE has exactly one row, so the union gives N = 0 and 1, and the items get the
        // ids -902 and -903. With the seeded -901 the request has three.
        m_db->run(u"INSERT INTO TBASSISTENCIASPRODUTOS (ID_ASSISTENCIA_PRODUTO, ID_ASSISTENCIA, CODEMP, CODPRO) "
                  "SELECT -902 - R.N, -900, 1, '030030003' FROM (SELECT 0 AS N FROM RDB$DATABASE UNION ALL "
                  "SELECT 1 FROM RDB$DATABASE) R"_s);
        TFAssistencia &form = abrirSelecionando(QDate(2026, 12, 31));
        QCOMPARE(form.dados().TTBAssistenciasProdutos().recordCount(), 3);
        MessageAnswers respostas({ QNMessageDlg::mrYes });
        form.actRemove->trigger();
        QCOMPARE(respostas.texts(), QStringList{ u"Excluir a solicitação de assistência técnica ?"_s });
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIASPRODUTOS"_s).toInt(), 0);
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIAS"_s).toInt(), 0);
        // Three items and a request went, yet the change is reported once.
        QCOMPARE(m_alterou, 1);
    }

    // A removal the database refuses leaves the request and all its items.
    void remocaoRecusadaNaoDeixaMetade()
    {
        semearAssistencias(*m_db);
        m_db->run(u"CREATE EXCEPTION E_ASSISTENCIA 'Solicitação presa'"_s);
        // The trigger refuses only the request's own deletion, which comes after that of its
        // items. The item can therefore survive only if its deletion is rolled back as well.
        m_db->run(u"CREATE TRIGGER TBASSISTENCIAS_RECUSA FOR TBASSISTENCIAS BEFORE DELETE AS "
                  "BEGIN EXCEPTION E_ASSISTENCIA; END"_s);
        TFAssistencia &form = abrirSelecionando(QDate(2026, 12, 31));
        MessageAnswers respostas({ QNMessageDlg::mrYes, QNMessageDlg::mrOk });
        form.actRemove->trigger();
        QCOMPARE(respostas.shown.size(), 2);
        // The first message is the question, the second the database's error, which must carry the
        // text of the exception.
        QVERIFY2(respostas.texts().at(1).contains(u"Solicitação presa"), qPrintable(respostas.texts().at(1)));
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIASPRODUTOS"_s).toInt(), 1);
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIAS"_s).toInt(), 1);
        // The form's list shows the item again too, and no change is reported to the caller.
        QCOMPARE(form.dados().TTBAssistenciasProdutos().recordCount(), 1);
        QCOMPARE(m_alterou, 0);
    }

    // "Remover produto" is undone by Cancel and kept by Save, as an added item.
    void removerProduto()
    {
        semearAssistencias(*m_db);
        // The seeded request is marked as sent, and a sent one cannot be edited.
        m_db->run(u"UPDATE TBASSISTENCIAS SET TRANSMITIDO = 'N'"_s);
        TFAssistencia &form = abrirSelecionando(QDate(2026, 12, 31));
        // The first round ends with Cancel and the second with Save. The second can remove the
        // item again only because the first brought it back.
        for (int vez = 0; vez < 2; ++vez) {
            form.actEdit->trigger();
            // One yes for the removal, one for the question of Cancel or Save. Only the first text
            // is compared, as the second question has not been asked yet.
            MessageAnswers respostas({ QNMessageDlg::mrYes, QNMessageDlg::mrYes });
            form.actRemoverProduto->trigger();
            QCOMPARE(respostas.texts().constFirst(), u"Remover o Produto?"_s);
            QCOMPARE(form.dados().TTBAssistenciasProdutos().recordCount(), 0);
            // The form already shows no items while the committed count is still 1: the removal
            // lives in the open transaction.
            QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIASPRODUTOS"_s).toInt(), 1); // nothing committed yet
            (vez == 0 ? form.actCancel : form.actSave)->trigger();
            QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIASPRODUTOS"_s).toInt(), vez == 0 ? 1 : 0);
            QCOMPARE(form.dados().TTBAssistenciasProdutos().recordCount(), vez == 0 ? 1 : 0);
        }
    }

    // Cancel undoes the request and the items the picture added to it.
    void cancelarDesfazItens()
    {
        semearAssistencias(*m_db);
        TFAssistencia &form = abrirAssistencia();
        m_passos[u"FAssistenciaLan"_s] = [](QDialog &dialogo) {
            auto &lan = static_cast<TFAssistenciaLan &>(dialogo);
            lan.edCodRefPai->setValue(101);
            lan.edCodRefPaiExit();
            lan.dbDerivacaoPai->setCurrentIndex(0);
            lan.dbDerivacaoPaiExit();
            lan.mapaImagem->ClickAt(QPoint(500, 250), false); // the leg's ellipse
            // Returns Accepted without showing the picker; the item was already added by the click
            // on the figure.
            return int(QDialog::Accepted);
        };
        m_componentes = { { u"REPOR"_s, 1 } };
        form.actAdd->trigger();
        form.dados().TTBAssistencias().fieldByName(u"CODCLI").setAsInteger(100);
        form.actAdicionarProduto->trigger();
        // The figure under the point decides the product: the ellipse is linked to the leg, not to
        // the top.
        QCOMPARE(form.dados().TTBAssistenciasProdutos().fieldByName(u"CODPRO").asString(), u"030030003"_s);
        QVERIFY(form.actEditarProduto->isEnabled());
        MessageAnswers respostas({ QNMessageDlg::mrYes });
        form.actCancel->trigger();
        QCOMPARE(respostas.texts(), QStringList{ u"Cancelar as alterações?"_s });
        // The one that remains of each is the seeded row; nothing of the cancelled request was
        // committed.
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIASPRODUTOS"_s).toInt(), 1);
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIAS"_s).toInt(), 1);
        QVERIFY(!form.actSave->isEnabled());
        QVERIFY(!form.actAdicionarProduto->isEnabled());
    }

    // A customer without contacts is told so; the request is still saved.
    void clienteSemContato()
    {
        semearAssistencias(*m_db);
        TFAssistencia &form = abrirAssistencia();
        form.actAdd->trigger();
        form.dados()
            .TTBAssistencias()
            .fieldByName(u"DT_ASSISTENCIA")
            .setAsDateTime(QDateTime(QDate(2026, 12, 15), QTime()));
        // The first answer is for the notice about the missing contact, which comes as the field
        // is left; the second is for saving.
        MessageAnswers respostas({ QNMessageDlg::mrOk, QNMessageDlg::mrYes });
        form.activateWindow();
        // Here the code is typed and left with Tab, so the field's own exit handling runs instead
        // of being called by hand as in the other tests.
        form.dbCodCli->setFocus();
        QTest::keyClicks(form.dbCodCli, u"400"_s);
        QTest::keyClick(form.dbCodCli, Qt::Key_Tab);
        QCOMPARE(form.edRazSoc->text(), u"SEM CONTATO"_s);
        // The notice does not hold the user on the field: the focus has gone on to the next one.
        QCOMPARE(QApplication::focusWidget(), form.dbPedido);
        form.actSave->trigger();
        QCOMPARE(respostas.texts(),
                 QStringList({ u"Para cadastrar um pedido é necessário que o cliente SEM CONTATO possua um contato "
                               "cadastrado"_s,
                               u"Gravar os dados?"_s }));
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIAS WHERE CODCLI = 400"_s).toInt(), 1);
    }

    // Entering "Nome Contato" offers the customer's contacts; coming back
    // from its own list does not fill and drop it again.
    void contatosAoEntrar()
    {
        semearAssistencias(*m_db);
        TFAssistencia &form = abrirAssistencia();
        form.actAdd->trigger();
        form.dados().TTBAssistencias().fieldByName(u"CODCLI").setAsInteger(100);
        QComboBox &contato = *form.findChild<QComboBox *>(u"dbNomeContato"_s);
        // The event a combo box receives when its own popup closes. It must not load the contacts,
        // hence the count of 0 below.
        QFocusEvent daLista(QEvent::FocusIn, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(&contato, &daLista);
        QCOMPARE(contato.count(), 0);
        // Entering by Tab is a real entry and loads the one contact. sendEvent delivers at once,
        // so the count can be read right after it.
        QFocusEvent entrando(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&contato, &entrando);
        QCOMPARE(contato.count(), 1);
        QCOMPARE(contato.itemText(0), u"JOAO"_s);
        // Entering has also dropped the list down; it is closed before the form is destroyed.
        contato.hidePopup();
    }

    // "Editar produto" shows the item's product and colour with their
    // picture, both fixed; a click changes that item.
    void editarProduto()
    {
        semearAssistencias(*m_db);
        // Editing an item needs a request that was not sent yet.
        m_db->run(u"UPDATE TBASSISTENCIAS SET TRANSMITIDO = 'N'"_s);
        TFAssistencia &form = abrirSelecionando(QDate(2026, 12, 31));
        form.actEdit->trigger();
        QVERIFY(form.actEditarProduto->isEnabled());
        bool fixos = false;
        QString cor;
        m_passos[u"FAssistenciaLan"_s] = [&](QDialog &dialogo) {
            auto &lan = static_cast<TFAssistenciaLan &>(dialogo);
            // Read inside the step, while the picker exists; both must be locked, the product as
            // read-only and the colour as disabled.
            fixos = lan.edCodRefPai->isReadOnly() && !lan.dbDerivacaoPai->isEnabled();
            cor = lan.dbDerivacaoPai->currentText();
            // The top's rectangle is the figure of the item being edited, so the component dialog
            // must propose that item's values, TROCAR and 1.
            lan.mapaImagem->ClickAt(QPoint(500, 100), false);
            return int(QDialog::Accepted);
        };
        m_componentes = { { u"BRINDE"_s, 4 } };
        form.actEditarProduto->trigger();
        QVERIFY(fixos);
        QCOMPARE(cor, u"AZUL"_s);
        QCOMPARE(m_propostos, QStringList{ u"TROCAR/1"_s });
        MessageAnswers respostas({ QNMessageDlg::mrYes });
        form.actSave->trigger();
        // No filter is needed: the table must still hold just the one item, now with the new
        // values.
        QCOMPARE(
            gravado(u"SELECT MOTIVO || '/' || CAST(QUANTIDADE AS INTEGER) FROM TBASSISTENCIASPRODUTOS"_s).toString(),
            u"BRINDE/4"_s);
        // The seeded request had N here; saving an edit turns it to S.
        QCOMPARE(gravado(u"SELECT COPIAR FROM TBASSISTENCIAS"_s).toString(), u"S"_s);
    }

    // "Assistência técnica" of the main form and "Ver assistência técnica"
    // of the older order form open the one after-sales form, or bring it
    // forward.
    void abertaPeloMenuEPeloPedido()
    {
        // Temporary folders for the program and the settings, put in the environment before the
        // main form is created. They are declared ahead of the menu, so they are removed only
        // after it is destroyed.
        QTemporaryDir programa, configuracao;
        qputenv("TAVIMOR_HOME", QFile::encodeName(programa.path()));
        qputenv("TAVIMOR_PASSWORD_STORE", "file");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuracao.path()));
        TIniFile(programa.filePath(u"Tavimor-ZorirOdedoza.ini"_s))
            .WriteInteger(u"ID_EQUIPAMENTO"_s, u"ID_EQUIPAMENTO"_s, 4);
        // Declared before the menu because the menu keeps an executor obtained from it.
        Dialogos dialogos;
        auto menu = std::make_unique<TFMenu>();
        menu->BancoLocal().setGravacaoForcada(false);
        menu->setExecutarDialogo(dialogos.executor());
        // The action is disabled until the order screens are registered on the menu, which is what
        // gives it something to open.
        QVERIFY(!menu->acao(u"actAssistenciaTecnica"_s)->isEnabled());
        RegistroPedidos::Registrar(*menu);
        QVERIFY(menu->acao(u"actAssistenciaTecnica"_s)->isEnabled());
        {
            MessageAnswers respostas;
            menu->FormShow(); // the first start: nobody to log in yet
        }
        // These rows go into the main form's own database, not into m_db.
        FbTransaction &transacao = menu->BancoLocal().SessaoInterbase().defaultTransaction();
        for (const QString &sql : {
                 u"INSERT INTO TBEMPRESAS (CODEMP, RAZSOC) VALUES (1, 'MOVELARIA')"_s,
                 u"INSERT INTO TBFILIAIS (CODEMP, CODFIL, RAZSOC, VLRMINPED) VALUES (1, 1, 'MATRIZ', 0)"_s,
                 u"INSERT INTO TBREGIOES (CODEMP, CODREG, DESCRICAO) VALUES (1, 7, 'NORTE')"_s,
                 u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, CODREG) VALUES (1, 100, 'MOVEIS CENTRO', 7)"_s,
                 u"INSERT INTO VDPEDIDOS (CODEMP, CODFIL, PEDIDO, TIPO, CODCLI, CODREG, ENVIADO, CONFIRMADO) "
                 "VALUES (1, 1, 500, 'P', 100, 7, 'N', 'S')"_s,
             })
            transacao.executeImmediate(sql);
        // Commits but keeps the transaction in use, so the rows are visible to other transactions
        // and this one can go on.
        transacao.commitRetaining();
        // Company 1 and region 7 are those of the rows above; the order and its customer belong to
        // them.
        menu->SetIdEmpresaLogado(1);
        menu->SetIdRegiaoLogado(7);
        QMdiArea &area = *menu->mdiArea();
        // Null when no window is active, in which case the qobject_cast in the checks gives null
        // and the check fails instead of crashing.
        const auto ativa
            = [&area]() -> QWidget * { return area.currentSubWindow() ? area.currentSubWindow()->widget() : nullptr; };
        // Counts open windows by their widget's object name, to tell a window brought forward from
        // a second one.
        const auto abertas = [&area](const QString &nome) {
            int n = 0;
            for (QMdiSubWindow *janela : area.subWindowList())
                n += janela->widget() && janela->widget()->objectName() == nome;
            return n;
        };

        menu->acao(u"actAssistenciaTecnica"_s)->trigger();
        QCOMPARE(abertas(u"FAssistencia"_s), 1);
        QVERIFY(qobject_cast<TFAssistencia *>(ativa()));

        menu->acao(u"actPedidoVenda"_s)->trigger();
        QPointer<TFPedidos> pedidos = qobject_cast<TFPedidos *>(ativa());
        QVERIFY(pedidos);
        QVERIFY(!pedidos->actVerAssistencia->isEnabled()); // no order loaded
        // Setting the text does not load the order; the exit handler does, and only a loaded order
        // enables the after-sales action.
        pedidos->findChild<TQNEdit *>(u"edPedido"_s)->setText(u"500"_s);
        {
            MessageAnswers respostas({ QNMessageDlg::mrOk, QNMessageDlg::mrOk });
            pedidos->edPedidoExit();
        }
        QVERIFY(pedidos->actVerAssistencia->isEnabled());
        // The order form is in front now. The count must stay at 1 while the after-sales form
        // becomes the active one again.
        pedidos->actVerAssistencia->trigger();
        QCOMPARE(abertas(u"FAssistencia"_s), 1);
        QVERIFY(qobject_cast<TFAssistencia *>(ativa()));

        // Closed, it is made again.
        QPointer<QWidget> primeira = ativa();
        // Makes sure there was a form to follow; a pointer that was null from the start would pass
        // the check after the closing.
        QVERIFY(primeira);
        area.currentSubWindow()->close();
        QTest::qWait(0);
        // Widgets removed with deleteLater go only when a deferred-delete event is handled. The
        // test has no running event loop of its own for that, so the events are sent by force.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!primeira);
        QVERIFY(pedidos);
        // The order form is still open and must not hold on to the closed window: it has to create
        // a new one.
        pedidos->actVerAssistencia->trigger();
        QCOMPARE(abertas(u"FAssistencia"_s), 1);
        QVERIFY(qobject_cast<TFAssistencia *>(ativa()));
        // The child windows are closed and really deleted before the menu and its database go at
        // the end of the scope.
        for (QMdiSubWindow *janela : area.subWindowList())
            janela->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    TFAssistencia &abrirAssistencia()
    {
        // The records of the previous opening are cleared, so that a test sees only what its own
        // form did.
        m_mostrados.clear();
        m_propostos.clear();
        m_alterou = 0;
        TServicosAssistenciaTecnica servicos;
        servicos.AlterouAssistencias = [this] { ++m_alterou; };
        // Takes the place of running a dialog modally, which would block the test waiting for a
        // user. Its return value is what the form receives as the dialog's result.
        servicos.ExecutarDialogo = [this](QDialog &dialogo) {
            m_mostrados << dialogo.objectName();
            if (auto *componente = qobject_cast<TFAssistenciaComponente *>(&dialogo)) {
                // Noted before the values are overwritten, so it shows what the form proposed:
                // "/0" for a new item, "TROCAR/2" for one already picked.
                m_propostos << componente->Motivo() + u'/' + QString::number(componente->Quantidade());
                // An empty queue acts like a user who cancels, so a test that expects a component
                // has to queue one.
                if (m_componentes.isEmpty())
                    return int(QDialog::Rejected);
                // First in, first out: the entries are used up in the order in which the dialogs
                // open.
                const TComponenteDigitado digitado = m_componentes.takeFirst();
                componente->setMotivo(digitado.motivo);
                componente->setQuantidade(digitado.quantidade);
                componente->accept();
                return componente->result();
            }
            const auto passo = m_passos.constFind(dialogo.objectName());
            // A dialog without a step is rejected at once, though its name is still recorded in
            // m_mostrados.
            return passo == m_passos.constEnd() ? int(QDialog::Rejected) : (*passo)(dialogo);
        };
        // Created without an owner: cleanup deletes it, and the tests receive only a reference.
        m_form = new TFAssistencia(m_db->context, contextoAssistencia(), std::move(servicos));
        m_form->show();
        // QVERIFY cannot be used here, as it returns without a value from a function that must
        // give back a reference. The warning leaves a trace and the test's own checks decide.
        if (!QTest::qWaitForWindowExposed(m_form))
            qWarning("the after-sales form was not exposed");
        return *m_form;
    }

    // The form with the requests from 2026-12-01 to `fim` listed.
    TFAssistencia &abrirSelecionando(QDate fim)
    {
        TFAssistencia &form = abrirAssistencia();
        // Setting the dates lists nothing by itself; the select action runs the query. The end day
        // counts in full, so 3 December already includes the seeded request.
        form.edPeriodo->SetStartDate(QDateTime(QDate(2026, 12, 1), QTime()));
        form.edPeriodo->SetEndDate(QDateTime(fim, QTime()));
        form.actSelecionar->trigger();
        return form;
    }

    // Sees committed data only. Comparing it with the form's data sets is how the tests tell a
    // pending change from a saved one.
    QVariant gravado(const QString &sql) const { return m_db->committedValue(sql); }

    std::unique_ptr<QWidget> m_gerenciador; // the editing lock's manager
    std::unique_ptr<ScreenTestContext> m_db;
    // Turns null when the form is destroyed by other means, so cleanup cannot delete it twice.
    QPointer<TFAssistencia> m_form;
    // What to do with a dialog, by its object name; the returned number is used as the dialog's
    // result.
    QHash<QString, std::function<int(QDialog &)>> m_passos;
    // Values for the component dialogs still to come; each opening takes the first.
    QList<TComponenteDigitado> m_componentes;
    // Object names of the dialogs the form asked to run, in order, the rejected ones included.
    QStringList m_mostrados;
    QStringList m_propostos; // what the component dialog proposed, "MOTIVO/QUANTIDADE"
    // How often the form reported changed requests since it was opened.
    int m_alterou = 0;
};

// Creates the application object and runs the slots in the order of their declaration.
QTEST_MAIN(tst_DialogosAntigos)
#include "tst_dialogosantigos.moc"
