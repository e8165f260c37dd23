/*
 * Drives the after-sales request editor through its dialogs against a Firebird test database. A
 * test queues dialog steps with passo() and then triggers an action; the editor hands each dialog
 * it would run to executar(), which takes the first queued step, matches it by object name and
 * lets it fill in and close the dialog. The whole chain therefore runs inside trigger(), so the
 * steps must be queued before it. Message boxes are answered by a MessageAnswers object that lives
 * while the action runs. Results are read with pendente() from the screens' open transaction or
 * with committed() from what has been committed, and cleanup() fails the test when a box came up
 * unexpected or a step was left over.
 */
#include "AssistenciaFixture.h"
#include "EditoresAtendimentoTeste.h"
#include "support/FbTestDatabase.h"
#include "support/JanelaPrincipalTeste.h"
#include "support/MessageAnswers.h"
#include "support/WindowManagerRun.h"

#include "client/sales/AssistenciaTroca.h"
#include "client/sales/Atendimento.h"
#include "client/sales/AtendimentoAssistencia.h"
#include "client/sales/AtendimentoAssistenciaDados.h"
#include "client/sales/AtendimentoAssistenciaRegras.h"
#include "client/sales/AtendimentoDados.h"
#include "client/sales/MapeamentoImagem.h"
#include "platform/Exception.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNImageMapper.h"
#include "qn/utils/QNClock.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace QNMessageDlg;
using namespace Qt::StringLiterals;
namespace Regras = AtendimentoAssistenciaRegras;

namespace {

// A dialog's step in a test: drives it and closes it (accept or reject).
using TPasso = std::function<void(QDialog &)>;

} // namespace

// The after-sales request editor inside the call screen on a test database:
// items collected and replaced, the savepoints of the call and of the item,
// the picture's hit test, the split on save and the checks of its dialogs.
class tst_AtendimentoAssistencia : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_main;
    // Made anew by init() for each test function and data row. The screens are built on its
    // context, so cleanup() deletes them first and resets this last.
    std::unique_ptr<ScreenTestContext> m_db;
    QPointer<TFAtendimento> m_atendimento;
    // A QPointer turns null when the editor is deleted, which is how the tests wait for it to
    // close, with QTRY_VERIFY(!m_editor), and how Localiza_Form knows it is no longer open.
    QPointer<TFAtendimentoAssistencia> m_editor;
    JanelaPrincipalTeste *m_principal = nullptr; // the editor opened in it, when set
    // A queue: passo() adds at the end and executar() takes from the front, so the order of the
    // entries must be the order in which the dialogs open.
    QList<std::pair<QString, TPasso>> m_passos;
    QStringList m_dialogos; // the dialogs opened, in order
    std::unique_ptr<MessageAnswers> m_avisos; // the boxes no step expected
    // Keeps "now" at 15 December 2026, so the manufacture dates the tests enter stay in the past
    // on whatever day they run. The date check refuses today and anything later.
    QNClock::Fixed m_relogio{ QDateTime(QDate(2026, 12, 15), QTime(10, 0)) };

    // Takes the place of QDialog::exec(), which would block the test waiting for a user. It shows
    // the dialog, runs its step and returns the result the step left by accept() or reject().
    int executar(QDialog &dialogo)
    {
        m_dialogos << dialogo.objectName();
        if (m_passos.isEmpty() || m_passos.first().first != dialogo.objectName()) {
            qWarning() << "no step for" << dialogo.objectName();
            // The editor sees a cancel. A queued step with another name is not taken, so cleanup()
            // then reports it as not used; with an empty queue the warning above is the trace that
            // remains.
            return QDialog::Rejected;
        }
        // Taken off the queue before it runs, because a step may open a further dialog. That call
        // re-enters executar() and must find its own step at the front.
        const TPasso passo = m_passos.takeFirst().second;
        // A step that ends without accept() or reject(), for example because a QVERIFY inside it
        // failed and returned early, then counts as a cancel.
        dialogo.setResult(QDialog::Rejected);
        dialogo.show();
        passo(dialogo);
        // accept() and reject() hide the dialog already; this covers a step that returned early
        // and left it on the screen.
        dialogo.hide();
        return dialogo.result();
    }

    void passo(const QString &dialogo, TPasso acao) { m_passos.append({ dialogo, std::move(acao) }); }

    // Needs an open editor, since m_editor is dereferenced. The steps call it when they run, not
    // when they are queued.
    QueryDataSet &itens() { return m_editor->dados().TitensAssistencia(); }

    // The call -10 on its record page, in edit.
    TFAtendimento &abrirAtendimento()
    {
        // assistenciaGravadaComOAtendimento() expects this 7 in ID_REGIAO of the request made by
        // the split.
        m_db->context.setRegiaoLogada([] { return qint64(7); });
        TServicosAtendimento servicos;
        servicos.IdEmpresaLogado = 1;
        servicos.Localiza_Form = [this](const QString &nome) { return m_editor && nome == m_editor->objectName(); };
        servicos.ConsultarContato = [](qint64) { return TServicosAtendimento::TContatoEscolhido{ true, -30 }; };
        servicos.ExisteTelefoneDesatualizado = [](qint64) { return false; };
        auto editores = std::make_unique<TEditoresAtendimentoTeste>();
        // Runs when one of the three callbacks below is called, not here. It reads m_atendimento
        // at that moment, which is why it can be written before the call screen exists.
        const auto abrirEditor = [this] {
            TServicosAssistencia assistencia;
            assistencia.IdEmpresaLogado = 1;
            // Every dialog the editor runs through this service goes to the queued steps, in place
            // of a modal loop.
            assistencia.ExecutarDialogo = [this](QDialog &dialogo) { return executar(dialogo); };
            m_editor = new TFAtendimentoAssistencia(m_db->context, m_atendimento->dados(), std::move(assistencia));
            if (m_principal)
                m_principal->abrir(m_editor);
            else
                m_editor->show();
            return m_editor.data();
        };
        // Each callback first builds and shows an editor and then puts it into its mode: new, edit
        // or view.
        editores->novaAssistencia = [abrirEditor] { abrirEditor()->NovaAssistencia(); };
        editores->editarAssistencia = [abrirEditor](qint64 id) { abrirEditor()->EditarAssistencia(id); };
        editores->visualizarAssistencia = [abrirEditor](qint64 id) { abrirEditor()->VisualizarAssistencia(id); };
        m_atendimento = new TFAtendimento(m_db->context, std::move(servicos), std::move(editores));
        m_atendimento->show();
        MessageAnswers respostas({ mrOk });
        m_atendimento->actSelectData->trigger();
        m_atendimento->pageControl->setCurrentIndex(1);
        m_atendimento->actEdit->trigger();
        return *m_atendimento;
    }

    // A new request of the call in its editor.
    TFAtendimentoAssistencia &novaAssistencia()
    {
        TFAtendimento &atendimento = abrirAtendimento();
        atendimento.pgItens->setCurrentIndex(1);
        atendimento.actAdicionarAssistencia->trigger();
        // A reference has to be returned, so there is no way on without an editor. QVERIFY cannot
        // be used here, as it returns without a value and needs a void function.
        if (!m_editor)
            qFatal("the request editor did not open");
        return *m_editor;
    }

    // The reason and the product of a new item.
    void passosProduto(const QString &motivo, const QString &produto)
    {
        // The reason is written straight into the item's row, so the steps go past the dialog's
        // own controls and leave the row as a choice in the dialog would.
        passo(u"FMotivosAssistencia"_s, [this, motivo](QDialog &d) {
            itens().fieldByName(u"MOTIVO").setAsString(motivo);
            d.accept();
        });
        // The two kinds of item choose from different lists: RETIRAR from TProdutosAssistencia,
        // another reason such as TROCAR from TProdutosAssistenciaMap. The product is chosen by
        // moving the list's cursor to it.
        passo(u"FProdutosAssistencia"_s, [this, motivo, produto](QDialog &d) {
            QueryDataSet *lista = motivo == u"RETIRAR" ? &m_editor->dados().TProdutosAssistencia()
                                                       : &m_editor->dados().TProdutosAssistenciaMap();
            // A failure returns from this lambda and not from the test: the test is marked as
            // failed, the dialog ends rejected and the editor carries on as after a cancel.
            QVERIFY(lista->locate(u"CD_PRODUTO", produto));
            d.accept();
        });
    }

    // The steps of a collected item of CAD: its quantity and dates (dd.MM, quantity).
    void passosRetirada(const QString &produto, int quantidade, const QList<std::pair<QDate, int>> &datas,
                        bool confirmar = true)
    {
        // These must be the last steps queued before the trigger. The date steps are appended only
        // while the collect dialog runs, so a step queued after this call would stand before them
        // and the names would not match.
        passosProduto(u"RETIRAR"_s, produto);
        passo(u"FAssistenciaRetirada"_s, [this, quantidade, datas, confirmar](QDialog &d) {
            for (const auto &[data, qt] : datas) {
                // Queued just before the click that opens its dialog, once for each date. The
                // click returns when the date dialog has closed, so the next turn of the loop
                // finds the queue empty again.
                passo(u"FAssistRetiradaData"_s, [this, data = data, qt = qt](QDialog &dd) {
                    m_editor->dados()
                        .TDtAssistenciaRetirada()
                        .fieldByName(u"DT_FABRICACAO")
                        .setValue(QDateTime(data, {}));
                    m_editor->dados().TDtAssistenciaRetirada().fieldByName(u"QUANTIDADE").setValue(qt);
                    dd.accept();
                });
                d.findChild<QPushButton *>(u"btnAdicionar"_s)->click();
            }
            // For the dialog to accept, this total must equal the sum over the dates: CAD with 3
            // goes with dates of 2 and 1. It is set after the date dialogs and just before the
            // close.
            itens().fieldByName(u"QT_PRODUTO").setValue(quantidade);
            confirmar ? d.accept() : d.reject();
        });
    }

    // The steps of one pass of the replace loop: the shape clicked at `ponto`, the quantity.
    void passoTroca(QPoint ponto, bool confirmar = true)
    {
        // Two dialogs make one pass: the picture, where the component is clicked, and then the
        // form for its quantity, here set to 1. With confirmar false the form is cancelled, which
        // ends the replace loop as well.
        passo(u"FAssistenciaTroca"_s, [ponto](QDialog &d) {
            d.findChild<TQNImageMapper *>(u"impImagem"_s)->ClickAt(ponto, false);
            d.accept();
        });
        passo(u"FAssistenciaTrocaForm"_s, [this, confirmar](QDialog &d) {
            itens().fieldByName(u"QT_PRODUTO").setValue(1);
            confirmar ? d.accept() : d.reject();
        });
    }

    void passosTroca(const QList<QPoint> &pontos)
    {
        passosProduto(u"TROCAR"_s, u"MESA"_s);
        for (QPoint ponto : pontos)
            passoTroca(ponto);
        // After each confirmed component the picture opens again, so one point needs three dialogs
        // here: picture, quantity, picture. Rejecting the last picture leaves the loop and keeps
        // what was picked.
        passo(u"FAssistenciaTroca"_s, [](QDialog &d) { d.reject(); }); // the loop ends
    }

    // Read in the screens' transaction (what is written but not committed).
    QString pendente(const QString &sql) const { return queryValue(m_db->context.transaction(), sql).toString(); }
    // Does not go through the screens' transaction, so rows the screens have written but not yet
    // committed do not show here. Comparing it with pendente() tells the two states apart.
    QString committed(const QString &sql) const { return m_db->committedValue(sql).toString(); }
    qint64 idAssistencia() const { return m_editor->dados().IdAssistencia(); }

private slots:
    void initTestCase()
    {
        // One transaction manager serves all the tests. It takes m_main as its parent, so it goes
        // away with it in cleanupTestCase().
        m_main = std::make_unique<QWidget>();
        new TQNTransactionControlManager(m_main.get());
    }

    void cleanupTestCase() { m_main.reset(); }

    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        // The seed must be in the database before a screen opens, since the screens read it when
        // they select their data. It holds the call -10 and its request -60 with two items.
        semearAssistencia(*m_db);
        m_passos.clear();
        m_dialogos.clear();
        // In place for the whole test. Tests that expect a box make their own MessageAnswers
        // around the action, and a text that ends up in this one makes cleanup() fail.
        m_avisos = std::make_unique<MessageAnswers>();
    }

    void cleanup()
    {
        // The texts are copied first because the object is destroyed on the next line, before the
        // check that may return from the function.
        const QStringList avisos = m_avisos->texts();
        m_avisos.reset();
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(u" | ")));
        QVERIFY2(m_passos.isEmpty(), "a dialog step was not used");
        // Tests may end with the editor still open. Its request is taken out of edit before the
        // editor is deleted.
        if (m_editor) {
            if (m_atendimento && m_atendimento->dados().TAssistencia().isEditing())
                m_atendimento->dados().TAssistencia().cancel();
            // The editor was built on the datasets of the call screen, so it has to go before that
            // screen does.
            delete m_editor.data();
        }
        if (m_atendimento) {
            // Both datasets are taken out of edit before their screen is deleted. The casts give
            // the two pointers one type, which a braced list in a range for needs.
            for (DataSet *dados : { static_cast<DataSet *>(&m_atendimento->dados().TAtendimentoCadastro()),
                                    static_cast<DataSet *>(&m_atendimento->dados().TAssistencia()) })
                if (dados->isEditing())
                    dados->cancel();
            delete m_atendimento.data();
        }
        m_db.reset();
    }

    // "Data assistência" typed and the ribbon's "Salvar" clicked at once:
    // the request stored with the date typed, as the editor showed it.
    void salvarNaFitaLogoAposDigitar()
    {
        JanelaPrincipalTeste principal;
        // Set just while the editor opens, so abrirEditor() places it in this window with the
        // ribbon. It is put back to null below because the window is a local of this test and
        // would leave a dangling pointer for the next one.
        m_principal = &principal;
        TFAtendimentoAssistencia &editor = novaAssistencia();
        m_principal = nullptr;
        const qint64 id = idAssistencia();
        passosRetirada(u"CAD"_s, 1, { { QDate(2026, 1, 10), 1 } });
        editor.actAdicionarProduto->trigger();
        principal.janela.activateWindow();
        // Real mouse and key events follow, and the keyboard focus can only be given to a widget
        // of the active window.
        QVERIFY(QTest::qWaitForWindowActive(&principal.janela));
        auto *data = editor.findChild<QLineEdit *>(u"edDataAssistencia"_s);
        QTest::mouseClick(data, Qt::LeftButton);
        QTRY_VERIFY(data->hasFocus());
        data->selectAll();
        // No Tab or Enter comes after the typing, so the field still has the focus when "Salvar"
        // is clicked. This is the case under test: the date must reach the record although the
        // field was never left.
        QTest::keyClicks(data, u"10/12/2026"_s);
        QToolButton *salvar = principal.botao(editor.actSave);
        QVERIFY(salvar);
        MessageAnswers respostas({ mrYes });
        QTest::mouseClick(salvar, Qt::LeftButton);
        QCOMPARE(respostas.texts(), QStringList{ u"Gravar a Assistência ?"_s });
        // The editor is gone only after the event loop has run, so this waits instead of checking
        // once.
        QTRY_VERIFY(!m_editor);
        // Joining with || gives NULL as soon as one part is NULL, so a column left empty fails the
        // comparison too. The read is from the open transaction, as the call itself has not been
        // saved.
        QCOMPARE(pendente(u"SELECT CAST(DT_ASSISTENCIA AS DATE) || '|' || ID_PESSOA || '|' || ID_ATENDIMENTO || '|' || "
                          "ID_SINCRONISMO FROM ASSISTENCIA WHERE ID_ASSISTENCIA = %1"_s.arg(id)),
                 u"2026-12-10|-20|-10|-1"_s);
    }

    // Two collected items with their dates and one component picked on the
    // picture, saved (split into two requests) and committed by the call.
    void assistenciaGravadaComOAtendimento()
    {
        TFAtendimentoAssistencia &editor = novaAssistencia();
        const qint64 id = idAssistencia();
        QVERIFY(id < 0);
        // The total of 3 is the sum of the dates' 2 and 1. MESA below has 1 on a single date, so
        // this request ends with three date rows.
        passosRetirada(u"CAD"_s, 3, { { QDate(2026, 1, 10), 2 }, { QDate(2026, 2, 15), 1 } });
        editor.actAdicionarProduto->trigger();
        passosRetirada(u"MESA"_s, 1, { { QDate(2025, 5, 1), 1 } });
        editor.actAdicionarProduto->trigger();
        // The point (150, 150) lies in the triangle of PE, a component of MESA;
        // cliqueSelecionaPelaFigura() tests the same point.
        passosTroca({ QPoint(150, 150) });
        editor.actAdicionarProduto->trigger();
        QCOMPARE(itens().recordCount(), 3);
        // LIST joins the values as the rows reach it, so the inner query does the sorting and the
        // expected text has a fixed order.
        QCOMPARE(
            pendente(
                u"SELECT LIST(CD_COMPONENTE || ':' || MOTIVO || ':' || CAST(QT_PRODUTO AS INTEGER), ',') "
                "FROM (SELECT * FROM ASSISTENCIA_PRODUTO WHERE ID_ASSISTENCIA = %1 ORDER BY CD_COMPONENTE)"_s.arg(id)),
            u"CAD:RETIRAR:3,MESA:RETIRAR:1,PE:TROCAR:1"_s);

        // One yes saves and one yes splits. The second question comes because the items have two
        // reasons, RETIRAR for CAD and MESA and TROCAR for PE.
        MessageAnswers respostas({ mrYes, mrYes });
        editor.actSave->trigger();
        QCOMPARE(respostas.texts(),
                 (QStringList{ u"Gravar a Assistência ?"_s,
                               u"Esta assistência precisa ser dividida pois foram adicionados motivos diferentes. "
                               "Para dividir automaticamente clique em SIM."_s }));
        QTRY_VERIFY(!m_editor);
        // Still the one seeded request -60. Saving in the editor wrote both halves of the split
        // into the open transaction, and the save of the call commits them.
        QCOMPARE(committed(u"SELECT COUNT(*) FROM ASSISTENCIA WHERE ID_ATENDIMENTO = -10"_s), u"1"_s);

        // The texts of the boxes raised here are not compared. What is checked is that the call
        // left its edit state and what the database then holds.
        MessageAnswers salvar({ mrYes, mrYes, mrYes, mrOk, mrOk });
        m_atendimento->actSave->trigger();
        // Saving for good takes the call out of edit. From here the call has three requests: the
        // seeded -60, which is not counted by ID_SINCRONISMO = -1, the one edited and the one made
        // by the split.
        QVERIFY(!m_atendimento->dados().TAtendimentoCadastro().isEditing());
        // The edited request keeps the collected items and their dates; the new one the replaced component.
        QCOMPARE(committed(u"SELECT COUNT(*) FROM ASSISTENCIA WHERE ID_ATENDIMENTO = -10 AND ID_SINCRONISMO = -1"_s),
                 u"2"_s);
        QCOMPARE(committed(u"SELECT LIST(MOTIVO, ',') FROM ASSISTENCIA_PRODUTO WHERE ID_ASSISTENCIA = %1"_s.arg(id)),
                 u"RETIRAR,RETIRAR"_s);
        // Two dates of CAD and one of MESA. The split must leave them on the request that kept the
        // collected items.
        QCOMPARE(committed(u"SELECT COUNT(*) FROM ASSISTENCIA_DTFABRICACAO D JOIN ASSISTENCIA_PRODUTO P ON "
                           "P.ID_ASSISTENCIA_PRODUTO = D.ID_ASSISTENCIA_PRODUTO WHERE P.ID_ASSISTENCIA = %1 "
                           "AND D.ID_SINCRONISMO = -1"_s.arg(id)),
                 u"3"_s);
        // The id of the split-off request is not known to the test, so it is found by leaving out
        // the edited one and -60. COALESCE turns a missing delivery address into 0, as a NULL
        // would empty the whole text. The expected row shows the customer and region carried over
        // and PE under its parent MESA.
        QCOMPARE(
            committed(u"SELECT A.ID_PESSOA || ':' || A.ID_REGIAO || ':' || COALESCE(A.ID_ENDERECO_ENTREGA, 0) "
                      "|| ':' || P.CD_COMPONENTE || ':' || P.CD_PRODUTO_PAI FROM ASSISTENCIA A JOIN "
                      "ASSISTENCIA_PRODUTO P ON P.ID_ASSISTENCIA = A.ID_ASSISTENCIA "
                      "WHERE A.ID_ATENDIMENTO = -10 AND A.ID_ASSISTENCIA <> %1 AND A.ID_ASSISTENCIA <> -60"_s.arg(id)),
            u"-20:7:0:PE:MESA"_s);
    }

    // The editor's Cancel goes back to PONTO1: nothing of the request stays.
    void cancelarVoltaAoPonto1()
    {
        TFAtendimentoAssistencia &editor = novaAssistencia();
        const qint64 id = idAssistencia();
        passosRetirada(u"CAD"_s, 1, { { QDate(2026, 3, 1), 1 } });
        editor.actAdicionarProduto->trigger();
        // The item is already written in the transaction while the editor is open, so Cancel
        // cannot just drop it from memory: it has to roll back to the savepoint.
        QCOMPARE(pendente(u"SELECT COUNT(*) FROM ASSISTENCIA_PRODUTO WHERE ID_ASSISTENCIA = %1"_s.arg(id)), u"1"_s);
        MessageAnswers respostas({ mrYes });
        editor.actCancel->trigger();
        QCOMPARE(respostas.texts(), QStringList{ u"Cancelar as alterações na Assistência?"_s });
        QTRY_VERIFY(!m_editor);
        QCOMPARE(pendente(u"SELECT COUNT(*) FROM ASSISTENCIA_PRODUTO WHERE ID_ASSISTENCIA = %1"_s.arg(id)), u"0"_s);
        // Looked up by the date, which this test alone enters, because the item row it belonged to
        // is gone and a join would find nothing even if the date had stayed.
        QCOMPARE(pendente(u"SELECT COUNT(*) FROM ASSISTENCIA_DTFABRICACAO WHERE DT_FABRICACAO = '2026-03-01'"_s),
                 u"0"_s);
        QVERIFY(m_atendimento->dados().TAtendimentoCadastro().isEditing()); // the call goes on
    }

    // Cancelling an item's step undoes that item only (back to ASSISTENCIAPRODUTO).
    void cancelarItemVoltaSoAoItem_data()
    {
        QTest::addColumn<bool>("retirada");
        QTest::addColumn<QString>("itens");
        QTest::newRow("collect dialog") << true << u"CAD"_s;
        QTest::newRow("second pass of the replace loop") << false << u"CAD,PE"_s;
    }

    void cancelarItemVoltaSoAoItem()
    {
        QFETCH(bool, retirada);
        TFAtendimentoAssistencia &editor = novaAssistencia();
        const qint64 id = idAssistencia();
        passosRetirada(u"CAD"_s, 2, { { QDate(2026, 1, 10), 2 } });
        editor.actAdicionarProduto->trigger();
        if (retirada) {
            // The quantities agree, 1 and 1 for a total of 2, so it is the cancel and not a failed
            // check that undoes the item. Both dates have been entered by then and must go with
            // it.
            passosRetirada(u"MESA"_s, 2, { { QDate(2025, 6, 1), 1 }, { QDate(2025, 6, 2), 1 } }, false);
        } else {
            passosProduto(u"TROCAR"_s, u"MESA"_s);
            // The first pass is confirmed and stays: the expected list is CAD,PE, without the
            // TAMPO cancelled on the next line. No closing picture step is queued, as the
            // cancelled quantity ends the loop.
            passoTroca(QPoint(150, 150));
            passoTroca(QPoint(500, 100), false); // TAMPO's quantity cancelled
        }
        editor.actAdicionarProduto->trigger();
        // QTEST compares with the "itens" column of the current data row: CAD alone, or CAD and
        // PE.
        QTEST(pendente(u"SELECT LIST(CD_COMPONENTE, ',') FROM (SELECT CD_COMPONENTE FROM ASSISTENCIA_PRODUTO "
                       "WHERE ID_ASSISTENCIA = %1 ORDER BY CD_COMPONENTE)"_s.arg(id)),
              "itens");
        // The first item's date stays; the cancelled item's dates are gone.
        QCOMPARE(pendente(u"SELECT LIST(CAST(CAST(D.DT_FABRICACAO AS DATE) AS VARCHAR(10)), ',') FROM "
                          u"ASSISTENCIA_DTFABRICACAO D JOIN "
                          "ASSISTENCIA_PRODUTO P ON P.ID_ASSISTENCIA_PRODUTO = D.ID_ASSISTENCIA_PRODUTO "
                          "WHERE P.ID_ASSISTENCIA = %1"_s.arg(id)),
                 u"2026-01-10"_s);
        // The join above cannot see a date whose item is gone, so the rows are also counted by
        // date. June 2025 is used by the cancelled item alone.
        QCOMPARE(pendente(u"SELECT COUNT(*) FROM ASSISTENCIA_DTFABRICACAO WHERE DT_FABRICACAO >= '2025-06-01' "
                          "AND DT_FABRICACAO < '2025-07-01'"_s),
                 u"0"_s);
        QVERIFY(m_atendimento->dados().TAssistencia().isEditing());
    }

    // Editing an item shows its quantity in the dialog; a new one typed there is stored.
    void editarItemMostraQuantidade_data()
    {
        QTest::addColumn<bool>("retirada");
        QTest::addColumn<QString>("dialogo");
        QTest::newRow("collected") << true << u"FAssistenciaRetirada"_s;
        QTest::newRow("replaced") << false << u"FAssistenciaTrocaForm"_s;
    }

    void editarItemMostraQuantidade()
    {
        QFETCH(bool, retirada);
        QFETCH(QString, dialogo);
        TFAtendimentoAssistencia &editor = novaAssistencia();
        if (retirada) {
            passosRetirada(u"CAD"_s, 3, { { QDate(2026, 1, 10), 3 } });
        } else {
            // Written out instead of calling passosTroca(), whose quantity is always 1. A stored 3
            // shows that the dialog reads the item's own value.
            passosProduto(u"TROCAR"_s, u"MESA"_s);
            passo(u"FAssistenciaTroca"_s, [](QDialog &d) {
                d.findChild<TQNImageMapper *>(u"impImagem"_s)->ClickAt(QPoint(150, 150), false);
                d.accept();
            });
            passo(u"FAssistenciaTrocaForm"_s, [this](QDialog &d) {
                itens().fieldByName(u"QT_PRODUTO").setValue(3);
                d.accept();
            });
            passo(u"FAssistenciaTroca"_s, [](QDialog &d) { d.reject(); });
        }
        editor.actAdicionarProduto->trigger();
        QCOMPARE(itens().recordCount(), 1);

        passo(dialogo, [retirada](QDialog &d) {
            auto *quantidade = d.findChild<TQNDBNumber *>(u"dbQuantidade"_s);
            QVERIFY(quantidade);
            QCOMPARE(quantidade->value(), 3.0);
            QVERIFY2(quantidade->text().trimmed().startsWith(u'3'), qPrintable(quantidade->text()));
            // A short box beside its caption, not a wide one whose right end hides the number.
            const int largura = quantidade->fontMetrics().horizontalAdvance(u"99.999.999,99"_s) + 24;
            // The limit is measured in the box's own font from the largest quantity accepted,
            // 99.999.999,99, so it holds for other fonts and sizes too.
            QVERIFY2(quantidade->width() <= largura, qPrintable(u"%1 > %2"_s.arg(quantidade->width()).arg(largura)));
            // The single date holds 3, so a total of 2 would be refused. The collected item is
            // therefore only looked at and cancelled, and the 3 must still be stored afterwards.
            if (retirada) // the dates must still add up
                return d.reject();
            // Typed with keys and accepted while the box still has the focus, so the dialog has to
            // take over text that no change of focus has passed on. The stored quantity becomes 2.
            quantidade->setFocus();
            quantidade->selectAll();
            QTest::keyClicks(quantidade, u"2"_s);
            d.accept();
        });
        editor.actEditarProduto->trigger();
        QCOMPARE(
            pendente(u"SELECT CAST(QT_PRODUTO AS INTEGER) FROM ASSISTENCIA_PRODUTO WHERE ID_ASSISTENCIA = %1"_s.arg(
                idAssistencia())),
            retirada ? u"3"_s : u"2"_s);
    }

    // Ticking an address in the grid makes it the delivery address; unticking changes nothing.
    void marcarEnderecoDefineEntrega()
    {
        for (const QString &sql :
             { u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, BO_ENDERECO_ENTREGA, "
               "TP_STATUS) VALUES (-80, -20, 'DAS PALMEIRAS', 'S', 'ATIVO')"_s,
               u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, BO_ENDERECO_ENTREGA, "
               "TP_STATUS) VALUES (-79, -20, 'DOS IPES', 'S', 'ATIVO')"_s })
            m_db->run(sql);
        TFAtendimentoAssistencia &editor = novaAssistencia();
        editor.nbAssistencia->setCurrentRow(1);
        // The clicks go to positions taken from the grid's layout, so the window must be on the
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.dados().TEndereco().recordCount(), 2);
        TQNcxGridDBTableView *grade = editor.grdEndereco;
        // Clicks the middle of the first column, where the tick is. The event goes to the viewport
        // because that is the part of an item view that receives the mouse.
        const auto marcar = [grade](int linha) {
            QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                              grade->visualRect(grade->model()->index(linha, 0)).center());
        };
        const QVariant entrega
            = [this] { return m_atendimento->dados().TAssistencia().fieldByName(u"ID_ENDERECO_ENTREGA").value(); }();
        // Null and 0 both mean that no delivery address has been set.
        QVERIFY(entrega.isNull() || entrega.toLongLong() == 0);
        {
            MessageAnswers respostas;
            marcar(1);
            QCOMPARE(respostas.texts(), QStringList{ u"O endereço foi definido como o de entrega da assistência."_s });
        }
        QCOMPARE(m_atendimento->dados().TAssistencia().fieldByName(u"ID_ENDERECO_ENTREGA").asLargeInt(), -79);
        {
            MessageAnswers respostas;
            marcar(1); // unticked
            marcar(0);
            QCOMPARE(respostas.texts().size(), 1);
        }
        QCOMPARE(m_atendimento->dados().TAssistencia().fieldByName(u"ID_ENDERECO_ENTREGA").asLargeInt(), -80);
    }

    // An address typed in the address dialog is posted with its mask and becomes the delivery address.
    void enderecoPeloDialogo()
    {
        // The city and the street type must be there before the dialog fills its fields; the state
        // and country labels are checked against this city's row.
        m_db->run(
            u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS) VALUES ('4205', 'JOINVILLE', 'SC', 'BRASIL')"_s);
        m_db->run(u"INSERT INTO TIPO_LOGRADOURO (ID_TPLOGRADOURO, DS_TPLOGRADOURO) VALUES (1, 'RUA')"_s);
        TFAtendimentoAssistencia &editor = novaAssistencia();
        editor.nbAssistencia->setCurrentRow(1);
        passo(u"FLocalEntregaAssistencia"_s, [this](QDialog &d) {
            QueryDataSet &endereco = m_editor->dados().TEndereco();
            // Setting the city on the dataset must be enough to fill both labels, which the two
            // comparisons below rely on.
            endereco.fieldByName(u"CODCID").setAsString(u"4205"_s);
            endereco.fieldByName(u"ID_TPLOGRADOURO").setAsInteger(1);
            QCOMPARE(d.findChild<QLabel *>(u"lblEstado"_s)->text(), u"SC"_s);
            QCOMPARE(d.findChild<QLabel *>(u"lblPais"_s)->text(), u"BRASIL"_s);
            // Typed in lower case and with a hyphen on purpose: the query after the dialog expects
            // DAS FLORES, CENTRO and ISENTO1.
            const std::pair<const char *, QString> campos[] = { { "dbCEP", u"89201000"_s },
                                                                { "dbDS_LOGRADOURO", u"das flores"_s },
                                                                { "dbNR_LOGRADOURO", u"12"_s },
                                                                { "dbBAIRRO", u"centro"_s },
                                                                { "dbINSC_ESTADUAL", u"isento-1"_s } };
            for (const auto &[nome, texto] : campos) {
                auto *edit = d.findChild<QLineEdit *>(QString::fromLatin1(nome));
                QVERIFY2(edit, nome);
                edit->setFocus();
                // Clicked into as a user does: the CEP's mask takes the digits from its first blank.
                QTest::mouseClick(edit, Qt::LeftButton);
                QTest::keyClicks(edit, texto);
            }
            // Made inside the step because accept() itself posts the address and raises the box.
            MessageAnswers respostas;
            d.accept();
            QCOMPARE(respostas.texts(), QStringList{ u"O endereço foi definido como o de entrega da assistência."_s });
        });
        editor.actAdicionarEndereco->trigger();
        const qint64 entrega = m_atendimento->dados().TAssistencia().fieldByName(u"ID_ENDERECO_ENTREGA").asLargeInt();
        QVERIFY(entrega < 0);
        // All the parts must be filled, since one NULL would empty the text. The -1 shows that the
        // new address waits to be sent, and S that it is marked for delivery.
        QCOMPARE(pendente(u"SELECT DS_LOGRADOURO || ':' || BAIRRO || ':' || INSC_ESTADUAL || ':' || CODCID || ':' || "
                          "ID_SINCRONISMO || ':' || BO_ENDERECO_ENTREGA FROM ENDERECO WHERE ID_ENDERECO = %1"_s.arg(
                              entrega)),
                 u"DAS FLORES:CENTRO:ISENTO1:4205:-1:S"_s);
        QCOMPARE(editor.dados().TEndereco().recordCount(), 1);
    }

    // A received address whose status alone changes in the delivery dialog
    // waits to be sent, its mask as it was: the status has no place in it.
    void enderecoRecebidoSoStatus()
    {
        m_db->run(
            u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS) VALUES ('4205', 'JOINVILLE', 'SC', 'BRASIL')"_s);
        m_db->run(u"INSERT INTO TIPO_LOGRADOURO (ID_TPLOGRADOURO, DS_TPLOGRADOURO) VALUES (1, 'RUA')"_s);
        // ID_SINCRONISMO 0 makes this an address already received, unlike the new ones above,
        // which carry -1.
        m_db->run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, NR_LOGRADOURO, "
                  "BAIRRO, CODCID, CEP, INSC_ESTADUAL, BO_ENDERECO_ENTREGA, TP_STATUS, ID_SINCRONISMO) VALUES (81, "
                  "-20, 1, 'DAS FLORES', '12', 'CENTRO', '4205', '89201000', 'ISENTO', 'S', 'ATIVO', 0)"_s);
        TFAtendimentoAssistencia &editor = novaAssistencia();
        editor.nbAssistencia->setCurrentRow(1);
        // Moves the list to the address, as the edit action works on the current record.
        QVERIFY(editor.dados().TEndereco().locate(u"ID_ENDERECO", 81));
        passo(u"FLocalEntregaAssistencia"_s, [](QDialog &d) {
            auto *status = d.findChild<QComboBox *>(u"dbTP_STATUS"_s);
            QVERIFY(status);
            status->setCurrentIndex(status->findText(u"INATIVO"_s));
            // Setting the index from code does not emit activated, which Qt sends when a user
            // picks an entry. It is emitted by hand so that whatever listens to that signal runs.
            emit status->activated(status->currentIndex());
            MessageAnswers respostas;
            d.accept();
            QCOMPARE(respostas.texts(), QStringList{ u"O endereço foi definido como o de entrega da assistência."_s });
        });
        editor.actEditarEndereco->trigger();
        // ID_SINCRONISMO goes from 0 to -1 although no letter of CAMPOS_ALTERADOS leaves N: the
        // change of status alone has to queue the address.
        QCOMPARE(pendente(u"SELECT TP_STATUS || ':' || CAMPOS_ALTERADOS || ':' || ID_SINCRONISMO FROM ENDERECO "
                          "WHERE ID_ENDERECO = 81"_s),
                 u"INATIVO:NNNNNNNNNNNNNNNN:-1"_s);
    }

    // The read-only view shows the request's own header and offers no editing.
    // A new request's first focus is its date, not the read-only number.
    void primeiroFocoNaData()
    {
        TFAtendimentoAssistencia &editor = novaAssistencia();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // There may be no focus widget until the window has settled, and the next line
        // dereferences it.
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), u"edDataAssistencia"_s);
    }

    // Viewed or edited from the call, the header shows the request's date
    // and time, a midnight time included.
    void visualizarMostraCabecalho_data()
    {
        // One flag chooses the action to trigger and also what is expected: viewed means a
        // read-only date and "Salvar" disabled, edited the opposite.
        QTest::addColumn<bool>("visualizar");
        QTest::addColumn<QString>("momento");
        QTest::addColumn<QString>("data");
        QTest::newRow("viewed, at midnight") << true << u"2026-11-17 00:00:00"_s << u"17/11/2026 00:00:00"_s;
        QTest::newRow("viewed, in the afternoon") << true << u"2026-11-17 15:45:10"_s << u"17/11/2026 15:45:10"_s;
        QTest::newRow("edited, at midnight") << false << u"2026-11-17 00:00:00"_s << u"17/11/2026 00:00:00"_s;
    }
    void visualizarMostraCabecalho()
    {
        QFETCH(bool, visualizar);
        QFETCH(QString, momento);
        QFETCH(QString, data);
        // Changed before the call is opened, so that the screens read the new moment and not the
        // seeded one.
        m_db->run(u"UPDATE ASSISTENCIA SET DT_ASSISTENCIA = '%1' WHERE ID_ASSISTENCIA = -60"_s.arg(momento));
        abrirAtendimento();
        m_atendimento->pgItens->setCurrentIndex(1);
        // Both actions work on the request the list stands on, so the cursor is moved to -60
        // first.
        QVERIFY(m_atendimento->dados().TConsultaAssistencia().locate(u"ID_ASSISTENCIA", -60));
        (visualizar ? m_atendimento->actVisualizarAssistencia : m_atendimento->actEditarAssistencia)->trigger();
        QVERIFY(m_editor);
        QCOMPARE(m_editor->edNumero->text(), u"-60"_s);
        QCOMPARE(m_editor->edCliente->text(), u"-20"_s);
        QCOMPARE(m_editor->edDataAssistencia->text(), data);
        QCOMPARE(m_editor->edDataAssistencia->isReadOnly(), visualizar);
        QCOMPARE(m_editor->actSave->isEnabled(), !visualizar);
    }

    // A click selects the component whose polygon holds the point, not
    // its bounding box; a shape of a group selects the group's entry and
    // every shape of the group.
    void cliqueSelecionaPelaFigura_data()
    {
        QTest::addColumn<QPoint>("ponto");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QList<int>>("figuras");
        // The three points test the polygon, its bounding box and a group. "figuras" holds the ids
        // of the shapes that must be selected, in rising order.
        QTest::newRow("inside the triangle") << QPoint(150, 150) << u"PE DA MESA"_s << QList<int>{ 1 };
        QTest::newRow("in its box, outside it") << QPoint(250, 250) << QString() << QList<int>{};
        QTest::newRow("a shape of a group") << QPoint(500, 250) << u"TAMPO"_s << QList<int>{ 2, 3 };
    }

    void cliqueSelecionaPelaFigura()
    {
        QFETCH(QPoint, ponto);
        QFETCH(QString, entrada);
        QFETCH(QList<int>, figuras);
        TFAtendimentoAssistencia &editor = novaAssistencia();
        // The picture dialog is built directly here, not by the editor, so the item row it works
        // on has to be prepared: parameters set while the query is closed, then open, append, and
        // the product whose picture is wanted.
        editor.dados().TitensAssistencia().close();
        editor.dados().TitensAssistencia().paramByName(u"PID_ASSISTENCIA").setValue(idAssistencia());
        editor.dados().TitensAssistencia().paramByName(u"PID_EMPRESA").setValue(1);
        editor.dados().TitensAssistencia().open();
        editor.dados().TitensAssistencia().append();
        editor.dados().TitensAssistencia().fieldByName(u"CD_PRODUTO_PAI").setAsString(u"MESA"_s);
        editor.dados().TitensAssistencia().fieldByName(u"CD_DERIVACAO_PAI").setValue(10);
        TFAssistenciaTroca troca(editor.dados(), editor.context());
        troca.show();
        QCOMPARE(troca.lstComponentes->count(), 2); // a group is listed once
        // Three shapes for two entries: shape 1 is PE DA MESA, and shapes 2 and 3 together are
        // TAMPO.
        QCOMPARE(troca.impImagem->Count(), 3);
        // The whole picture stays in view, scaled down in a small window.
        troca.resize(600, 300);
        // Maps the picture's corners to window pixels and asks whether they all lie in the visible
        // area. The margin of one pixel allows for rounding when the scale is not a whole number.
        const auto naVista = [&troca] {
            const QRect imagem = troca.impImagem->mapFromScene(troca.impImagem->sceneRect()).boundingRect();
            return troca.impImagem->viewport()->rect().adjusted(-1, -1, 1, 1).contains(imagem);
        };
        // The picture may be scaled again only after the resize event has been handled, so the
        // check is repeated until it holds. The message prints both rectangles.
        QTRY_VERIFY2(
            naVista(),
            qPrintable(u"%1 %2"_s.arg(
                QDebug::toString(troca.impImagem->viewport()->rect()),
                QDebug::toString(troca.impImagem->mapFromScene(troca.impImagem->sceneRect()).boundingRect()))));
        // The points are in the picture's own measure and do not depend on the scale: (500, 250)
        // must hit TAMPO although the window has just been made smaller.
        troca.impImagem->ClickAt(ponto, false);
        const QList<QListWidgetItem *> escolhidas = troca.lstComponentes->selectedItems();
        QCOMPARE(escolhidas.isEmpty() ? QString() : escolhidas.first()->text(), entrada);
        QList<int> selecionadas;
        for (TShapeItem *shape : troca.impImagem->getSelectedShapes())
            selecionadas << shape->Id();
        // The order in which the view returns the selected shapes is not part of the test.
        std::sort(selecionadas.begin(), selecionadas.end());
        QCOMPARE(selecionadas, figuras);
        MessageAnswers respostas;
        troca.accept();
        // With nothing selected, accept() must refuse and leave the result as rejected. The box it
        // may raise is taken by the object above and its text is not compared.
        QCOMPARE(troca.result(), entrada.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted));
        // The list shows the description, PE DA MESA, while the item stores the component's code,
        // PE. For TAMPO the two are the same.
        if (!entrada.isEmpty())
            QCOMPARE(editor.dados().TitensAssistencia().fieldByName(u"CD_COMPONENTE").asString(),
                     entrada == u"TAMPO" ? u"TAMPO"_s : u"PE"_s);
        troca.hide();
        // The appended row served the dialog alone and is dropped here, so that it is never posted
        // to the request.
        editor.dados().TitensAssistencia().cancel();
    }

    // Removing an item removes its dates; removing the request, its items and their dates.
    void excluirItemEAssistencia()
    {
        TFAtendimentoAssistencia &editor = novaAssistencia();
        const qint64 id = idAssistencia();
        passosRetirada(u"CAD"_s, 2, { { QDate(2026, 1, 10), 1 }, { QDate(2026, 1, 11), 1 } });
        editor.actAdicionarProduto->trigger();
        {
            MessageAnswers respostas({ mrYes });
            editor.actExcluirProduto->trigger();
            QCOMPARE(respostas.texts(), QStringList{ u"Excluir o item selecionado?"_s });
        }
        QCOMPARE(pendente(u"SELECT COUNT(*) FROM ASSISTENCIA_PRODUTO WHERE ID_ASSISTENCIA = %1"_s.arg(id)), u"0"_s);
        // Counted by date, as the deleted item can no longer lead to its dates. The range holds
        // both 10 and 11 January.
        QCOMPARE(pendente(u"SELECT COUNT(*) FROM ASSISTENCIA_DTFABRICACAO WHERE DT_FABRICACAO < '2026-02-01' "
                          "AND DT_FABRICACAO >= '2026-01-10'"_s),
                 u"0"_s);
        MessageAnswers semItens;
        // An empty request is refused and the editor stays open, which is why it is then left with
        // Cancel.
        editor.actSave->trigger();
        QCOMPARE(semItens.texts(), QStringList{ u"Assistência não contém itens."_s });
        MessageAnswers cancelar({ mrYes });
        editor.actCancel->trigger();
        QTRY_VERIFY(!m_editor);

        // The seeded request -60 of the call, with its two items and a date.
        m_atendimento->pgItens->setCurrentIndex(1);
        QVERIFY(m_atendimento->dados().TConsultaAssistencia().locate(u"ID_ASSISTENCIA", -60));
        MessageAnswers excluir({ mrYes });
        m_atendimento->actExcluiAssistencia->trigger();
        QCOMPARE(pendente(u"SELECT COUNT(*) FROM ASSISTENCIA_PRODUTO WHERE ID_ASSISTENCIA = -60"_s), u"0"_s);
        // -61 is one of the seeded items of -60. Its dates must go as well, although they refer to
        // the item and not to the request.
        QCOMPARE(pendente(u"SELECT COUNT(*) FROM ASSISTENCIA_DTFABRICACAO WHERE ID_ASSISTENCIA_PRODUTO = -61"_s),
                 u"0"_s);
    }

    // The checks of the collect, date and quantity dialogs.
    void verificacoes_data()
    {
        // The rules run while the table is being built, so "recusa" already holds the answer and
        // the test only compares it. An empty text means accepted.
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<QString>("esperada");
        // The rules take "today" as an argument, so these rows do not depend on the fixed clock.
        const QDate hoje(2026, 12, 15);
        QTest::newRow("dates add up") << Regras::VerificaQuantidadeDatas(3, 3) << QString();
        QTest::newRow("dates short") << Regras::VerificaQuantidadeDatas(3, 2)
                                     << u"A quantidade informada: 3 não confere com a quantidade nas datas: 2"_s;
        // The total is compared as entered: 2.5 cut to a whole number would match the 2 of the
        // dates and slip through.
        QTest::newRow("fraction") << Regras::VerificaQuantidadeDatas(2.5, 2)
                                  << u"A quantidade informada: 2.5 não confere com a quantidade nas datas: 2"_s;
        QTest::newRow("no quantity") << Regras::VerificaQuantidadeDatas(QVariant(), 0) << u"Informe a quantidade."_s;
        // Zero counts as a quantity not given and gets another text than -5, which was given but
        // is out of range.
        QTest::newRow("zero") << Regras::VerificaQuantidade(0) << u"Informe a quantidade."_s;
        const QString invalida = u"Quantidade inválida: informe um valor maior que zero e até 99.999.999,99."_s;
        QTest::newRow("negative") << Regras::VerificaQuantidade(-5) << invalida;
        // Each ordered comparison with NaN is false, so a check of the form "too small or too
        // large" would let it pass. It must be refused in its own right.
        QTest::newRow("NaN") << Regras::VerificaQuantidade(std::numeric_limits<double>::quiet_NaN()) << invalida;
        // Comes as text and is larger than a double can hold, which ends at about 1.8e308.
        QTest::newRow("1e400 typed") << Regras::VerificaQuantidade(u"1e400"_s) << invalida;
        // 1e8 is 0.01 above the largest value accepted, 99.999.999,99.
        QTest::newRow("beyond the column") << Regras::VerificaQuantidade(1e8) << invalida;
        QTest::newRow("no date") << Regras::VerificaDataFabricacao(QVariant(), hoje, 1)
                                 << u"Informe a data de fabricação."_s;
        QTest::newRow("today") << Regras::VerificaDataFabricacao(hoje, hoje, 1)
                               << u"A data de fabricação não deve ser igual ou maior que hoje."_s;
        QTest::newRow("yesterday") << Regras::VerificaDataFabricacao(hoje.addDays(-1), hoje, 1) << QString();
        QTest::newRow("date without quantity")
            << Regras::VerificaDataFabricacao(hoje.addDays(-1), hoje, 0) << u"Informe a quantidade."_s;
        // The rule answers with a bool; it is turned into a word here to fit the text columns.
        QTest::newRow("address without phone")
            << (Regras::FaltaTelefone(-5, true, false) ? u"falta"_s : QString()) << u"falta"_s;
        QTest::newRow("no delivery address")
            << (Regras::FaltaTelefone(0, true, false) ? u"falta"_s : QString()) << QString();
    }

    void verificacoes()
    {
        QFETCH(QString, recusa);
        QTEST(recusa, "esperada");
    }

    // A quantity typed past its range is refused where it is typed with the
    // text OK gives; a minus is not taken, the range being above zero.
    void quantidadeForaDaFaixa_data()
    {
        QTest::addColumn<bool>("naData"); // the date dialog's quantity, else the item's
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QStringList>("mensagens");
        const QStringList invalida{ Regras::QuantidadeInvalida };
        // The same digits are shown differently: the item's box keeps them plain, the date's box
        // groups them by thousands.
        QTest::newRow("item past the range") << false << u"100000000"_s << u"100000000"_s << invalida;
        QTest::newRow("date past the range") << true << u"100000000"_s << u"100.000.000"_s << invalida;
        QTest::newRow("item, a minus") << false << u"-5"_s << u"5"_s << QStringList();
        QTest::newRow("date, a minus") << true << u"-5"_s << u"5"_s << QStringList();
    }
    void quantidadeForaDaFaixa()
    {
        QFETCH(bool, naData);
        QFETCH(QString, digitado);
        QFETCH(QString, mostrado);
        QFETCH(QStringList, mensagens);
        // The rows above compare with the constant itself, so its wording is pinned once here.
        QCOMPARE(Regras::QuantidadeInvalida,
                 u"Quantidade inválida: informe um valor maior que zero e até 99.999.999,99."_s);
        TFAtendimentoAssistencia &editor = novaAssistencia();
        const QString datas = u"SELECT COUNT(*) FROM ASSISTENCIA_DTFABRICACAO"_s;
        // The database already holds dates from the seed, so the test compares the count before
        // and after instead of expecting 0.
        const QString antes = pendente(datas);
        // Captures by reference, which holds because the steps run inside the trigger() below,
        // while the locals of this function still exist.
        const auto digitar = [&](QDialog &d) {
            QVERIFY(QTest::qWaitForWindowActive(&d));
            auto *quantidade = d.findChild<TQNDBNumber *>(u"dbQuantidade"_s);
            quantidade->setFocus();
            QTRY_VERIFY(quantidade->hasFocus());
            quantidade->selectAll();
            MessageAnswers respostas;
            QTest::keyClicks(quantidade, digitado);
            QCOMPARE(quantidade->text(), mostrado);
            // Leaving the box is what starts the check of its range. A refusal must bring the
            // focus back to it.
            QTest::keyClick(quantidade, Qt::Key_Tab);
            QTRY_COMPARE(respostas.texts(), mensagens);
            // The focus stays in the box exactly when a message was expected; with -5, shown as 5,
            // it moves on.
            QTRY_VERIFY(quantidade->hasFocus() == !mensagens.isEmpty());
            d.reject();
        };
        passosProduto(u"RETIRAR"_s, u"CAD"_s);
        passo(u"FAssistenciaRetirada"_s, [&](QDialog &d) {
            if (naData) {
                // Queued while the collect dialog runs. The click opens the date dialog and
                // returns once digitar has closed it, and only then is the collect dialog
                // rejected.
                passo(u"FAssistRetiradaData"_s, digitar);
                d.findChild<QPushButton *>(u"btnAdicionar"_s)->click();
                d.reject();
            } else {
                digitar(d);
            }
        });
        editor.actAdicionarProduto->trigger();
        QCOMPARE(pendente(datas), antes);
    }

    // The manufacture date's dialog under a window manager: no caption (not
    // the program's name), no title-bar button asked for and its size fixed,
    // so openbox gives neither maximise nor resizing.
    void dataSemTituloNemBotoes()
    {
        // The hints can be read only under a window manager. Outside one, the test is handed to
        // again() and returns, and the checks below are made in the run where inside() is true.
        if (!WindowManagerRun::inside()) {
            WindowManagerRun::again(*this);
            return;
        }
        TFAtendimentoAssistencia &editor = novaAssistencia();
        // Declared outside the steps so the comparisons can be made after the trigger, in the test
        // itself, where a failure ends the test and not just a lambda.
        WindowManagerRun::WindowHints dicas;
        passosProduto(u"RETIRAR"_s, u"CAD"_s);
        passo(u"FAssistenciaRetirada"_s, [&](QDialog &d) {
            passo(u"FAssistRetiradaData"_s, [&](QDialog &data) {
                QVERIFY(QTest::qWaitForWindowActive(&data));
                dicas = WindowManagerRun::managedHints(data);
                data.reject();
            });
            d.findChild<QPushButton *>(u"btnAdicionar"_s)->click();
            d.reject();
        });
        editor.actAdicionarProduto->trigger();
        QCOMPARE(dicas.title, u" "_s);
        QCOMPARE(dicas.motifHints, u"0x1, 0x6, 0x0, 0x0, 0x0"_s); // functions: move and resize only
        // With nothing read from the window manager the list of resizing actions would be empty as
        // well and the last check would pass for no reason.
        QVERIFY(!dicas.allowedActions.isEmpty());
        QCOMPARE(WindowManagerRun::resizing(dicas), QStringList());
    }

    // The same date twice on one item is refused; on another item it is accepted.
    void dataRepetida()
    {
        TFAtendimentoAssistencia &editor = novaAssistencia();
        passosRetirada(u"CAD"_s, 1, { { QDate(2026, 1, 10), 1 } });
        editor.actAdicionarProduto->trigger();
        // The item is not committed yet, so the rules must look in the transaction of the screens.
        FbTransaction &transacao = m_db->context.transaction();
        const qint64 item = editor.dados().TitensAssistencia().fieldByName(u"ID_ASSISTENCIA_PRODUTO").asLargeInt();
        QVERIFY(Regras::DataCadastrada(transacao, item, QDate(2026, 1, 10)));
        QVERIFY(!Regras::DataCadastrada(transacao, item, QDate(2026, 1, 11)));
        // Another item id with the very same date must give no match: the rule goes by item and
        // date together.
        QVERIFY(!Regras::DataCadastrada(transacao, item - 1, QDate(2026, 1, 10)));
        QVERIFY(Regras::PossuiComponente(transacao, idAssistencia(), 1, u"CAD"_s));
        QVERIFY(!Regras::PossuiComponente(transacao, idAssistencia(), 1, u"MESA"_s));
    }

    // The delivery-address dialog's checks, in order.
    void enderecoEntrega_data()
    {
        QTest::addColumn<QVariantMap>("endereco");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("esperada");
        // A map that passes all the checks. Each row below changes one thing in a copy, so the
        // refusal it expects can come from that change alone.
        const QVariantMap completo{ { u"CEP"_s, u"89000000"_s },
                                    { u"ID_TPLOGRADOURO"_s, 1 },
                                    { u"DS_LOGRADOURO"_s, u"RUA A"_s },
                                    { u"NR_LOGRADOURO"_s, u"10"_s },
                                    { u"CODCID"_s, u"4200"_s },
                                    { u"INSC_ESTADUAL"_s, u"ISENTO"_s },
                                    { u"BAIRRO"_s, u"CENTRO"_s },
                                    { u"BO_ENDERECO_ENTREGA"_s, u"S"_s },
                                    { u"CPF_ENTREGA"_s, u"12345678909"_s } };
        QTest::newRow("complete") << completo << u"FISICA"_s << QString();
        QVariantMap semCep = completo;
        // Blanks count as not filled in.
        semCep[u"CEP"_s] = u"  "_s;
        QTest::newRow("no CEP") << semCep << u"FISICA"_s << u"CEP é obrigatório."_s;
        QVariantMap semBairro = completo;
        semBairro.remove(u"BAIRRO"_s);
        QTest::newRow("no bairro") << semBairro << u"FISICA"_s << u"Bairro é obrigatório."_s;
        QVariantMap semTipo = completo;
        semTipo[u"BO_ENDERECO_ENTREGA"_s] = u"N"_s;
        QTest::newRow("no kind") << semTipo << u"FISICA"_s
                                 << u"É obrigatório informar pelo menos um Tipo para o Endereço."_s;
        // Built from the map without a delivery mark. One kind is enough, and the CNPJ is not
        // asked for here even of a company, as it belongs to delivery addresses.
        QVariantMap cobranca = semTipo;
        cobranca[u"BO_ENDERECO_COBRANCA"_s] = u"S"_s;
        QTest::newRow("billing only") << cobranca << u"JURIDICA"_s << QString();
        // The complete map holds a CPF but no CNPJ, so the same address that suits a person is
        // refused for a company.
        QTest::newRow("company without CNPJ")
            << completo << u"JURIDICA"_s << u"Informar CNPJ para endereço de entrega."_s;
        QVariantMap semCpf = completo;
        semCpf.remove(u"CPF_ENTREGA"_s);
        QTest::newRow("person without CPF") << semCpf << u"FISICA"_s << u"Informar CPF para endereço de entrega."_s;
        // A customer that is neither a person nor a company is asked for no document.
        QTest::newRow("other kind of customer") << semCpf << QString() << QString();
        QVariantMap longo = completo;
        longo[u"DS_LOGRADOURO"_s] = QString(10000, u'A');
        QTest::newRow("street of 10,000 characters")
            << longo << u"FISICA"_s << u"O campo \"Logradouro\" aceita no máximo 250 caracteres."_s;
    }

    void enderecoEntrega()
    {
        QFETCH(QVariantMap, endereco);
        QFETCH(QString, cliente);
        const auto recusa = Regras::VerificaEnderecoEntrega(endereco, cliente);
        // No refusal object means accepted, which the table writes as an empty text.
        QTEST(recusa ? recusa->mensagem : QString(), "esperada");
    }

    // Shapes from coordinates: a polygon through all of them, two-point shapes from the first two.
    void pontosDaFigura_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("coordenadas");
        QTest::addColumn<int>("pontos");
        QTest::addColumn<bool>("falha");
        QTest::newRow("polygon of five") << u"POLIGONO"_s << 5 << 5 << false;
        QTest::newRow("rectangle of three") << u"RETANGULO"_s << 3 << 2 << false;
        // A two-point shape with a single coordinate raises an exception, while the unknown word
        // in the next row gives no points and no error, however many coordinates it has.
        QTest::newRow("ellipse of one") << u"ELIPSE"_s << 1 << 0 << true;
        QTest::newRow("unknown word") << u"ESTRELA"_s << 4 << 0 << false;
    }

    void pontosDaFigura()
    {
        QFETCH(QString, tipo);
        QFETCH(int, coordenadas);
        QFETCH(bool, falha);
        // The coordinates have fractions, to show the rounding: the second one, (10.4, 20.6),
        // becomes the point (10, 21).
        QList<QPointF> lista;
        for (int i = 0; i < coordenadas; ++i)
            lista << QPointF(i * 10.4, i * 20.6);
        try {
            const QList<QPoint> pontos = Regras::PontosDaFigura(Regras::FormaDaFigura(tipo), lista);
            QVERIFY(!falha);
            QTEST(int(pontos.size()), "pontos");
            // For the rectangle of three the last point must match the second coordinate and not
            // the third, which shows that the first two were used.
            if (!pontos.isEmpty())
                QCOMPARE(pontos.last(), lista.at(pontos.size() - 1).toPoint());
        } catch (const Exception &erro) {
            // An exception is right only in the rows that expect it, and its text must be the one
            // for missing coordinates.
            QVERIFY(falha);
            QCOMPARE(erro.message(), u"Não foi localizado as 2 duas coordenadas necessárias para a Figura."_s);
        }
    }

    // A picture that would need more than 256 MB decoded is refused before decoding.
    void imagemGrandeRecusada()
    {
        // 72 million pixels take 288,000,000 bytes at 4 bytes each, above the 268,435,456 of 256
        // MB. One bit per pixel keeps the source here at about 9 MB.
        QImage grande(9000, 8000, QImage::Format_Mono);
        grande.fill(0);
        QByteArray png;
        QBuffer saida(&png);
        saida.open(QIODevice::WriteOnly);
        QVERIFY(grande.save(&saida, "PNG"));
        try {
            CarregarImagemMapeamento(png);
            // Returns from the test directly, so it is not taken for the exception caught below.
            QFAIL("a picture past the cap was decoded");
        } catch (const Exception &erro) {
            QVERIFY(erro.message().contains(u"256 MB"_s));
        }
        // The cap must not touch ordinary pictures: the one of the table, 700 by 400, still loads
        // in full size.
        QCOMPARE(CarregarImagemMapeamento(figuraMesa()).size(), QSize(700, 400));
        QVERIFY_THROWS_EXCEPTION(Exception, CarregarImagemMapeamento("not a picture"));
    }
};

// Supplies main() with a QApplication and runs the slots. The .moc include must come after the
// class, because a Q_OBJECT class defined in a .cpp needs its generated code in the same file.
QTEST_MAIN(tst_AtendimentoAssistencia)
#include "tst_atendimentoassistencia.moc"
