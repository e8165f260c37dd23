#include "Journey.h"
#include "client/shell/Menu.h"
#include "client/shell/MenuRegras.h"
#include "support/FitChecks.h"
#include "tools/geracao-anterior/GeracaoAnterior.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// J14: on a 1366x768 notebook, after the demo's first synchronisation and the
// older set filled, every entry of the ribbon opens its screen or dialog and
// each fits: nothing shown past its holder, no ribbon bar overflowing into
// its » menu, no grid caption cut, no dialog larger than the screen.
class tst_J14Tela1366 : public QObject
{
    Q_OBJECT

private slots:
    void everyRibbonEntryFitsTheNotebook()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
        Journey j;
        QVERIFY(j.firstSynchronisation());
        QVERIFY(GeracaoAnterior::Preencher(j.programFile(u"BANCODADOS/TAVIMOR.GDB"_s), QDate::currentDate()) > 0);
        // Maximised on the screen, inside its frame.
        QVERIFY(Journey::waitUntil([&j] { return j.menu().isMaximized() && j.menu().width() > 1300; }));
        QVERIFY2(j.menu().frameGeometry().width() <= 1366 && j.menu().frameGeometry().height() <= 768,
                 qPrintable(u"%1x%2"_s.arg(j.menu().frameGeometry().width()).arg(j.menu().frameGeometry().height())));

        QStringList problemas;
        QString entradaAtual;
        // With TAVIMOR_TELAS naming a folder, each screen and dialog is saved there as a picture.
        const QString pastaTelas = qEnvironmentVariable("TAVIMOR_TELAS");
        const auto guardar = [&](QWidget &janela) {
            if (!pastaTelas.isEmpty())
                janela.grab().save(u"%1/%2-%3.png"_s.arg(pastaTelas, entradaAtual, janela.objectName()));
        };
        j.whenOthersOpen([&](FormDriver &dialogo) {
            QCoreApplication::processEvents();
            guardar(dialogo.window());
            for (const QString &problema : FitChecks::problems(dialogo.window()))
                problemas << entradaAtual + u" > "_s + problema;
            if (auto *janela = qobject_cast<QDialog *>(&dialogo.window()))
                janela->done(QDialog::Rejected);
            else
                dialogo.window().close();
        });
        // The main form's own work: a synchronisation, the remote support
        // program, the version check and the log-off leave the screens.
        const QStringList fora{ u"actSincronismo"_s, u"actSuporte"_s, u"actVerificarAtualizacao"_s, u"btnLogoff"_s };
        QMdiArea *area = j.menu().mdiArea();
        for (const MenuRegras::TEntradaMenu &entrada : MenuRegras::Entradas()) {
            QAction *acao = j.menu().acao(entrada.Acao);
            if (fora.contains(entrada.Acao) || !acao || !acao->isEnabled())
                continue;
            entradaAtual = entrada.Acao;
            QVERIFY2(j.trigger(entrada.Acao), qPrintable(entrada.Acao));
            if (QMdiSubWindow *janela = area->activeSubWindow()) {
                j.menu().activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&j.menu()));
                QCoreApplication::processEvents();
                guardar(j.menu());
                for (const QString &problema : FitChecks::problems(j.menu()))
                    problemas << entradaAtual + u" > "_s + problema;
                janela->close();
                QVERIFY(Journey::waitUntil([area] { return area->subWindowList().isEmpty(); }));
            }
        }
        for (const QString &problema : std::as_const(problemas))
            qInfo().noquote() << problema;
        QCOMPARE(problemas.size(), 0);
    }
};

// The offscreen platform's screen as a notebook's: 1366x768.
int main(int argc, char *argv[])
{
    QTemporaryDir pasta;
    const QString configuracao = pasta.filePath(u"tela.json"_s);
    QFile arquivo(configuracao);
    if (!arquivo.open(QIODevice::WriteOnly))
        return 1;
    arquivo.write(R"({"screens": [{"name": "notebook", "x": 0, "y": 0, "width": 1366, "height": 768,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    arquivo.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configuracao));
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    tst_J14Tela1366 teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_j14tela1366.moc"
