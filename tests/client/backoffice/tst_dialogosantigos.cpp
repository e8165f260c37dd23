#include "client/backoffice/AlertaCliente.h"
#include "client/backoffice/CidadesProcura.h"
#include "client/backoffice/ClientesDivida.h"
#include "support/MessageAnswers.h"
#include "support/ScreenTestContext.h"

#include "platform/Exception.h"
#include "platform/core/RtfText.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// The paragraphs of toHtml's result as <p>...</p>, an empty one as <p/>.
QString corpo(QString html)
{
    html.replace(u"<p style=\"-qt-paragraph-type:empty; margin:0px; white-space:pre-wrap;\"><br /></p>"_s, u"<p/>"_s);
    html.replace(RtfText::paragraphStart.toString(), u"<p>"_s);
    if (!html.startsWith(u"<html><body>") || !html.endsWith(u"</body></html>"))
        return u"malformed: "_s + html;
    return html.mid(12, html.size() - 12 - 14);
}

QString celulas(const QAbstractItemView &grid, int column)
{
    QStringList values;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        values << grid.model()->index(row, column).data().toString();
    return values.join(u',');
}

// With TAVIMOR_CAPTURAS set, the dialog's picture goes into that folder.
void capturar(QWidget &dialogo, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("TAVIMOR_CAPTURAS");
    if (!pasta.isEmpty())
        dialogo.grab().save(QDir(pasta).filePath(nome + u".png"_s));
}

void mostrar(QWidget &dialogo)
{
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
}

} // namespace

// The older order's dialogs of the customer side: the city lookup, the debt
// warning and the customer alert with its RTF text.
class tst_DialogosAntigos : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        m_db->run(u"EXECUTE BLOCK AS BEGIN "
                  "INSERT INTO TBCIDADES (CODCID, CIDADE, ESTADO) VALUES ('3550308', 'SAO PAULO', 'SP'); "
                  "INSERT INTO TBCIDADES (CODCID, CIDADE, ESTADO) VALUES ('3548500', 'SANTOS', 'SP'); "
                  "INSERT INTO TBCIDADES (CODCID, CIDADE, ESTADO) VALUES ('3548906', 'SAO CARLOS', 'SP'); "
                  "INSERT INTO TBCIDADES (CODCID, CIDADE, ESTADO) VALUES ('4106902', 'CURITIBA', 'PR'); END"_s);
    }

    void cleanup() { m_db.reset(); }

    // --- RTF to rich text

    void rtf_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("plain text kept, escaped")
            << u"a <b> & \"c\"\r\nlinha 2\n\nfim\n"_s
            << u"<p>a &lt;b&gt; &amp; &quot;c&quot;</p><p>linha 2</p><p/><p>fim</p>"_s;
        QTest::newRow("paragraphs") << u"{\\rtf1 a\\par b\\par}"_s << u"<p>a</p><p>b</p>"_s;
        QTest::newRow("empty paragraph") << u"{\\rtf1 a\\par\\par b}"_s << u"<p>a</p><p/><p>b</p>"_s;
        QTest::newRow("line and tab") << u"{\\rtf1 a\\line b\\tab c}"_s << u"<p>a<br />b\tc</p>"_s;
        QTest::newRow("bold on and off") << u"{\\rtf1 x \\b y\\b0  z}"_s << u"<p>x <b>y</b> z</p>"_s;
        QTest::newRow("italic and underline") << u"{\\rtf1 \\i a\\ul b\\ulnone c\\i0 d\\ul e\\ul0 f}"_s
                                              << u"<p><i>a</i><i><u>b</u></i><i>c</i>d<u>e</u>f</p>"_s;
        QTest::newRow("plain ends all") << u"{\\rtf1 \\b\\i\\ul a\\plain b}"_s << u"<p><b><i><u>a</u></i></b>b</p>"_s;
        QTest::newRow("group restores") << u"{\\rtf1 a{\\b b{\\i c}d}e}"_s
                                        << u"<p>a<b>b</b><b><i>c</i></b><b>d</b>e</p>"_s;
        QTest::newRow("format without text") << u"{\\rtf1 \\b\\b0 a}"_s << u"<p>a</p>"_s;
        QTest::newRow("windows-1252") << u"{\\rtf1 Ol\\'e1 \\'80 \\'93x\\'94}"_s << u"<p>Olá € “x”</p>"_s;
        QTest::newRow("bad hex shown as text") << u"{\\rtf1 a\\'zz}"_s << u"<p>azz</p>"_s;
        QTest::newRow("unicode, fallback skipped") << u"{\\rtf1 Cora\\u231?\\u227?o}"_s << u"<p>Coração</p>"_s;
        QTest::newRow("uc2") << u"{\\rtf1\\uc2 \\u8364 EU!}"_s << u"<p>€!</p>"_s;
        QTest::newRow("uc0") << u"{\\rtf1\\uc0\\u8364 x}"_s << u"<p>€x</p>"_s;
        QTest::newRow("uc kept in its group") << u"{\\rtf1{\\uc2\\u8364 ab}\\u8364 cd}"_s << u"<p>€€d</p>"_s;
        QTest::newRow("fallback as hex") << u"{\\rtf1\\u233\\'e9x}"_s << u"<p>éx</p>"_s;
        QTest::newRow("negative, surrogate pair") << u"{\\rtf1\\u-10179?\\u-8704?}"_s << u"<p>😀</p>"_s;
        QTest::newRow("lone surrogate") << u"{\\rtf1\\u-10179?x}"_s << u"<p>\uFFFDx</p>"_s;
        QTest::newRow("out of range") << u"{\\rtf1\\u99999?x}"_s << u"<p>\uFFFDx</p>"_s;
        QTest::newRow("escaped symbols") << u"{\\rtf1 \\{a\\} \\\\b\\~c}"_s << u"<p>{a} \\b\u00A0c</p>"_s;
        QTest::newRow("html escaped") << u"{\\rtf1 <script>&\"</script>}"_s
                                      << u"<p>&lt;script&gt;&amp;&quot;&lt;/script&gt;</p>"_s;
        QTest::newRow("font and colour tables")
            << u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\cf1\\fs20 texto}"_s
            << u"<p>texto</p>"_s;
        QTest::newRow("ignorable destinations")
            << u"{\\rtf1{\\*\\generator Riched20 10.0;}a{\\*\\unknown b{c}}d}"_s << u"<p>ad</p>"_s;
        QTest::newRow("picture with binary") << u"{\\rtf1 a{\\pict\\wmetafile8 0f0e\\bin3 }{}}b}"_s << u"<p>ab</p>"_s;
        QTest::newRow("line breaks of the file") << u"{\\rtf1 a\r\nb\\\nc}"_s << u"<p>ab</p><p>c</p>"_s;
        QTest::newRow("text after the document") << u"{\\rtf1 a}b"_s << u"<p>a</p>"_s;
        QTest::newRow("unclosed") << u"{\\rtf1 \\b a"_s << u"<p><b>a</b></p>"_s;
        QTest::newRow("backslash at the end") << u"{\\rtf1 a\\"_s << u"<p>a</p>"_s;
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
        QCOMPARE(corpo(RtfText::toHtml(texto)), esperado);
    }

    void rtfLimits()
    {
        RtfText::Limits limits;
        limits.maxDepth = 3;
        QCOMPARE(corpo(RtfText::toHtml(u"{\\rtf1{{x}}}"_s, limits)), u"<p>x</p>"_s); // three deep: read
        // Deeper groups are left out, and what they say does not leak out.
        QCOMPARE(corpo(RtfText::toHtml(u"{\\rtf1 a{{{\\b y\\par}}}z}"_s, limits)), u"<p>az</p>"_s);

        // Reading stops at the length, and what was read is closed.
        limits = {};
        limits.maxLength = 12;
        QCOMPARE(corpo(RtfText::toHtml(u"{\\rtf1 \\b abcdefgh}"_s, limits)), u"<p><b>ab</b></p>"_s);
        QCOMPARE(corpo(RtfText::toHtml(u"abcdefghijklmnop"_s, limits)), u"<p>abcdefghijkl</p>"_s);

        // Nesting far past the default depth: the text around it stays.
        const QString fundo = u"{\\rtf1 a"_s + QString(200'000, u'{') + u'x' + QString(200'000, u'}') + u"b}"_s;
        QCOMPARE(corpo(RtfText::toHtml(fundo)), u"<p>ab</p>"_s);
    }

    // --- City lookup

    void cidadesSearch_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("cidades");
        QTest::newRow("start of the name") << u"SAO"_s << u"SAO CARLOS,SAO PAULO"_s;
        QTest::newRow("typed in capitals") << u"s"_s << u"SANTOS,SAO CARLOS,SAO PAULO"_s;
        QTest::newRow("empty lists all") << QString() << u"CURITIBA,SANTOS,SAO CARLOS,SAO PAULO"_s;
        QTest::newRow("wildcards are text") << u"SA%"_s << QString();
        QTest::newRow("quotes are text") << u"SAO' OR '1'='1"_s << QString();
    }

    void cidadesSearch()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, cidades);
        TFCidadesProcura procura(m_db->context);
        QCOMPARE(procura.GCidades->model()->columnCount(), 2);
        QCOMPARE(procura.GCidades->model()->headerData(0, Qt::Horizontal).toString(), u"Cidade"_s);
        QCOMPARE(procura.GCidades->model()->headerData(1, Qt::Horizontal).toString(), u"Uf"_s);
        mostrar(procura);
        QVERIFY(!procura.TTBCidades->isActive()); // nothing listed before a search
        QCOMPARE(QApplication::focusWidget(), procura.edCidade);
        QTest::keyClicks(procura.edCidade, digitado);
        QTest::keyClick(procura.edCidade, Qt::Key_Tab);
        QCOMPARE(celulas(*procura.GCidades, 0), cidades);
        QCOMPARE(QApplication::focusWidget(), procura.GCidades);
        if (digitado == u"SAO")
            capturar(procura, u"FCidadesProcura"_s);
    }

    void cidadesChoose()
    {
        TFCidadesProcura procura(m_db->context);
        mostrar(procura);
        QTest::keyClicks(procura.edCidade, u"SAO"_s);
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
        QCOMPARE(celulas(*procura.GCidades, 0), u"SANTOS,SAO CARLOS,SAO PAULO"_s);
        QTest::keyClick(procura.GCidades, Qt::Key_Down);
        QTest::keyClick(procura.GCidades, Qt::Key_PageUp);
        QCOMPARE(QApplication::focusWidget(), procura.edCidade);
        QTest::keyClick(procura.edCidade, Qt::Key_End);
        QTest::keyClicks(procura.edCidade, u"O C"_s);
        QTest::keyClick(procura.edCidade, Qt::Key_Tab);
        QCOMPARE(celulas(*procura.GCidades, 0), u"SAO CARLOS"_s);
        // Shown again, the text starts empty and the last list stays.
        procura.hide();
        mostrar(procura);
        QCOMPARE(procura.edCidade->text(), QString());
        QCOMPARE(celulas(*procura.GCidades, 0), u"SAO CARLOS"_s);
    }

    void cidadesOkOnAnEmptyListStaysOpen()
    {
        TFCidadesProcura procura(m_db->context);
        mostrar(procura);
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
        divida.setProperty("CodCli", 1702);
        divida.setProperty("dup", 1234.5);
        QCOMPARE(divida.codCli(), 1702);
        QCOMPARE(divida.dup(), 1234.5);
        mostrar(divida);
        QStringList textos;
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
        QVERIFY(!divida.isVisible());
        QCOMPARE(divida.result(), int(QDialog::Rejected));
    }

    void dividaHistoryFailureIsShown()
    {
        MessageAnswers answers({ QNMessageDlg::mrOk });
        TFClientesDivida divida(m_db->context);
        divida.setAbrirHistorico([](int, TFClientesDivida::TPaginaHistorico) {
            throw Exception(u"Cliente não Encontrado ou não pertence a Região Selecionada !"_s);
        });
        mostrar(divida);
        divida.btnDetalhes->click();
        QCOMPARE(answers.texts(), QStringList{ u"Cliente não Encontrado ou não pertence a Região Selecionada !"_s });
        QVERIFY(!divida.isVisible());
    }

    // --- Customer alert

    void alertShowsTheCurrentCustomersText_data()
    {
        QTest::addColumn<QString>("alerta");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("negrito");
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
        m_db->run(u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, ALERTA_PLUVAN) VALUES (1, 20, 'COM ALERTA', '"_s
                  + QString(alerta).replace(u'\'', u"''"_s) + u"')"_s);
        QueryDataSet clientes;
        clientes.setTransaction(&m_db->context.transaction());
        clientes.setSql(u"SELECT CODCLI, RAZSOC, ALERTA_PLUVAN FROM TBCLIENTES ORDER BY CODCLI"_s);
        clientes.open();
        clientes.last();

        TFAlertaCliente alertaCliente(m_db->context);
        alertaCliente.dsAlertaCliente->setDataSet(&clientes);
        QCOMPARE(alertaCliente.windowTitle(), u"Alerta"_s);
        mostrar(alertaCliente);
        QVERIFY(alertaCliente.dbAlerta->isReadOnly());
        QCOMPARE(alertaCliente.dbAlerta->toPlainText(), mostrado);
        QString emNegrito;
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
        clientes.setSql(u"SELECT CODCLI FROM TBCLIENTES"_s);
        clientes.open();
        TFAlertaCliente alerta(m_db->context);
        alerta.dsAlertaCliente->setDataSet(&clientes);
        mostrar(alerta);
        QCOMPARE(answers.shown.size(), 1);
        QVERIFY2(answers.texts().first().contains(u"ALERTA_PLUVAN"), qPrintable(answers.texts().first()));
        QCOMPARE(alerta.dbAlerta->toPlainText(), QString());
    }

private:
    std::unique_ptr<ScreenTestContext> m_db;
};

QTEST_MAIN(tst_DialogosAntigos)
#include "tst_dialogosantigos.moc"
