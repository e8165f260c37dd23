// The security framework over its memory storage: the login dialog, then a
// standard data form whose actions the logged user may not run are disabled.
// Users: VENDEDOR (may add and close only) and GERENTE (administrator), both
// with the password "Demo#2024"; -a skips the dialog and logs VENDEDOR in.
// -s opens the security administration instead, in a window with a ribbon;
// -s <kind> also opens the editor of the first object of that kind
// (terminal, sistema, recurso, acao, horario, intervalo, grupo, usuario, perfil).
#include "platform/core/PasswordVerifier.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "platform/ui/ApplicationErrors.h"
#include "platform/ui/BarManager.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNRibbon.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/appframe/StandardTemplateForm.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/security/QNActionForm.h"
#include "qn/security/QNEntrada.h"
#include "qn/security/QNMemSecurityData.h"
#include "qn/security/QNSecurityControlManager.h"
#include "qn/security/QNSecurityControlManagerForm.h"
#include "qn/utils/ProgramSetup.h"

#include <QActionGroup>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPainter>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Builds an open in-memory table and fills it. The values of a row go to the columns by position,
// so a row may be shorter than the column list but not longer. String columns get a width of 40
// and the others 0. The parent owns the table, so callers don't delete it.
MemTable *table(const QString &name, const QList<std::pair<QString, FieldType>> &columns,
                const QList<QVariantList> &rows, QObject *parent)
{
    auto *t = new MemTable(parent);
    t->setObjectName(name);
    for (const auto &[column, type] : columns)
        t->fieldDefs().add(column, type, type == FieldType::String ? 40 : 0);
    // The columns are all declared before the table is created, and it is opened before the first
    // append.
    t->createTable();
    t->open();
    for (const QVariantList &row : rows) {
        t->append();
        for (int i = 0; i < row.size(); ++i)
            t->fieldByName(columns.at(i).first).setValue(row.at(i));
        t->post();
    }
    // The appends leave the cursor on the last row posted, so it is moved back for whoever reads
    // the table next.
    t->first();
    return t;
}

// Runs before everything else that uses the storage: grantVendedor and the group of
// seedAdministration build on these records. The system's name and minimum version equal those
// main gives to the manager, so the version check has nothing to raise or to refuse.
void seed(TQNMemSecurityData &data)
{
    TSystem system;
    system.name = u"SEGURANCA_DEMO"_s;
    system.MinSystemVersion = u"1.0.0.0"_s;
    data.SaveSystem(system);
    const auto user = [&](const QString &login, const QString &name, bool admin) {
        TUser u;
        u.Login = login;
        u.Name = name;
        u.IsAdmin = admin;
        u.AccessFree = true;
        // The field takes what PasswordVerifier makes of the text, not the text itself.
        u.Password = PasswordVerifier::make(u"Demo#2024"_s);
        data.SaveUser(u);
        return u;
    };
    user(u"VENDEDOR"_s, u"Vendedor"_s, false);
    user(u"GERENTE"_s, u"Gerente"_s, true);
}

// VENDEDOR may add and close on the form, once its actions are registered.
void grantVendedor(TQNMemSecurityData &data)
{
    // The system and the user are dereferenced without a test, so seed must have run. The resource
    // is looked up as "FClientes" though the form is named "FClientes_1": the numeric suffix is
    // dropped when a form registers itself.
    const TSystem system = *data.GetSystemByName(u"SEGURANCA_DEMO"_s);
    const std::optional<TResource> resource = data.GetResourceByName(system, u"FClientes"_s);
    TUser vendedor = *data.GetUserByLogin(u"VENDEDOR"_s);
    // Nothing changes while the form is unregistered. A user who already has actions is left alone
    // too, so a second call adds no duplicates.
    if (!resource || !vendedor.Actions.empty())
        return;
    for (const TUserAction &action : data.GetResourceActions(*resource)) {
        if (action.name == u"actAdd" || action.name == u"actClose")
            vendedor.Actions.push_back(action);
    }
    // vendedor is a local copy; the grants reach the storage with this save.
    data.SaveUser(vendedor);
}

// What the administration shows besides the users: a terminal, a timetable,
// a group and a profile.
void seedAdministration(TQNMemSecurityData &data)
{
    TTerminal terminal{ 0, u"LOJA01"_s, u"Balcão da loja"_s, u"192.168.0.10"_s };
    data.SaveTerminal(terminal);
    TAccessTime accessTime;
    accessTime.Description = u"Horário comercial"_s;
    // The intervals below refer to the timetable by its Id, so it is saved before they are built.
    data.SaveAccessTime(accessTime);
    // Five intervals, for days 2 to 6, each from 8:00 to 18:00.
    for (int day = 2; day <= 6; ++day) {
        TAccessTimeInterval interval;
        interval.AccessTime = accessTime.Id;
        interval.DayOfWeek = day;
        interval.StartTime = QTime(8, 0);
        interval.EndTime = QTime(18, 0);
        data.SaveAccessTimeInterval(interval);
    }
    TProfile profile;
    profile.Name = u"VENDAS"_s;
    profile.Description = u"Representantes de vendas"_s;
    data.SaveProfile(profile);
    TGroup group;
    group.Name = u"Comercial"_s;
    group.Description = u"Equipe comercial"_s;
    // The group takes copies of the users as stored at this moment, so users and their grants have
    // to be saved earlier.
    for (const TUser &user : data.GetUsers())
        group.Members.push_back(user);
    data.SaveGroup(group);
}

// The node of the first object of a kind named on the command line, its
// branch opened.
QTreeWidgetItem *firstOfKind(TFSecurityControlManager &window, const QString &kind)
{
    // Each kind maps to the root it starts from and the number of levels to go down. "recurso"
    // starts at rootSystem with 2: the first child of the root, then the first child of that one.
    const QHash<QString, std::pair<QTreeWidgetItem *, int>> paths{
        { u"terminal"_s, { window.rootTerminal, 1 } },  { u"sistema"_s, { window.rootSystem, 1 } },
        { u"recurso"_s, { window.rootSystem, 2 } },     { u"acao"_s, { window.rootSystem, 4 } },
        { u"horario"_s, { window.rootAccessTime, 1 } }, { u"intervalo"_s, { window.rootAccessTime, 2 } },
        { u"grupo"_s, { window.rootGroup, 1 } },        { u"usuario"_s, { window.rootUser, 1 } },
        { u"perfil"_s, { window.rootProfile, 1 } },
    };
    // An unknown or empty kind gives a null node and depth 0, so the loop is skipped and the
    // caller gets nullptr.
    const auto path = paths.value(kind, { nullptr, 0 });
    QTreeWidgetItem *node = path.first;
    for (int depth = 0; node && depth < path.second; ++depth) {
        // Expanded before its children are counted, so that children added on expansion are found
        // as well. A level without children turns node into nullptr, which ends the loop.
        node->setExpanded(true);
        node = node->childCount() ? node->child(0) : nullptr;
    }
    return node;
}

// Returns the exit code of the program: 1 if the security manager doesn't open, otherwise that of
// the event loop. The host window is a local, so it lives until that loop ends.
int administration(TQNSecurityControlManager &manager, const QString &kind)
{
    QMainWindow host;
    host.setObjectName(u"FMenu"_s);
    host.setWindowTitle(u"Segurança - administração"_s);
    auto *central = new QWidget(&host);
    auto *ribbon = new TQNRibbon(central);
    auto *bars = new BarManager(&host);
    auto *area = new QMdiArea(central);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ribbon);
    // The stretch of 1 gives the area all the height the ribbon doesn't need.
    layout->addWidget(area, 1);
    host.setCentralWidget(central);
    ribbon->addTab(u"Início"_s);
    ribbon->setBarManager(bars);
    ribbon->Loaded();
    bars->setMdiArea(area);
    manager.setRibbonMenu(ribbon);
    // Installed once the manager has its ribbon, and before ExecuteSecurityManager is called
    // below.
    InstallSecurityManagerWindow(manager);
    // Within the screen with its title bar, a notebook's 1366x768 included:
    // a screen smaller than the window gets it maximized.
    const QRect tela = host.screen()->availableGeometry();
    const QSize tamanho(1180, 860);
    // The 40 is room for the title bar. At 1366x768 the width fits, 1180 < 1366, but 860 + 40 =
    // 900 is not below 768, so the window is maximized. With 1920x1040 available both tests pass
    // and it keeps its size.
    if (tamanho.width() < tela.width() && tamanho.height() + 40 < tela.height()) {
        host.resize(tamanho);
        host.show();
    } else {
        host.showMaximized();
    }
    if (!manager.ExecuteSecurityManager())
        return 1;
    if (auto *window = host.findChild<TFSecurityControlManager *>()) {
        // In an MDI area the parent is the subwindow that frames the window, so that is what has
        // to be maximized.
        window->parentWidget()->showMaximized();
        if (QTreeWidgetItem *node = firstOfKind(*window, kind)) {
            // Edit takes no argument and works from the tree, so the node is made current first.
            window->userObjects->setCurrentItem(node);
            window->Edit();
        }
    }
    return QApplication::exec();
}

} // namespace

// The order matters: storage and manager are set up, the form registers its actions, VENDEDOR is
// granted some of them, and only then does the administration or the login start.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    ApplicationErrors::setHandler([](const Exception &error) {
        QNMessageDlg::MensagemDlg(error, QNMessageDlg::mtWarning, { QNMessageDlg::mbOK }, 0, QNMessageDlg::mbOK);
    });
    QTemporaryDir home; // the INI file of the login
    // What is written under this path goes away with the temporary directory when main returns, so
    // each run starts afresh.
    qputenv("TAVIMOR_HOME", home.path().toLocal8Bit());
    const bool automatic = argc > 1 && QByteArray(argv[1]) == "-a";

    TQNMemSecurityData data;
    seed(data);
    TQNSecurityControlManager manager;
    // The manager keeps a pointer to data. Being declared after it, the manager is destroyed
    // first.
    manager.setSecurityData(&data);
    manager.setSystemName(u"SEGURANCA_DEMO"_s);
    manager.setSystemVersion(u"1.0.0.0"_s);
    manager.setMinSystemVersion(u"1.0.0.0"_s);
    manager.setAllowSavePassword(true);
    QImage icon(96, 96, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before painting.
    icon.fill(Qt::transparent);
    {
        // The block ends the painter before the image is handed on. Circle and body are both
        // centred on x = 48: 28 + 40 / 2 and 14 + 68 / 2.
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(46, 117, 182));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(28, 8, 40, 40));
        p.drawRoundedRect(QRect(14, 52, 68, 40), 18, 18);
    }
    manager.setIconLogin(icon);
    auto *empresas
        = table(u"EMPRESA"_s, { { u"ID_EMPRESA"_s, FieldType::Integer }, { u"RAZSOC"_s, FieldType::String } },
                { { 1, u"TAVIMOR MÓVEIS LTDA"_s }, { 2, u"TAVIMOR NORDESTE"_s } }, &app);
    auto *filiais = table(u"FILIAL"_s, { { u"ID_FILIAL"_s, FieldType::Integer }, { u"SIGLA"_s, FieldType::String } },
                          { { 1, u"MATRIZ"_s }, { 2, u"RECIFE"_s } }, &app);
    manager.setEmpresaTable(empresas);
    manager.setFilialTable(filiais);
    // These names must match the columns declared for the two tables above.
    manager.setFieldNameIdEmpresa(u"ID_EMPRESA"_s);
    manager.setFieldNameEmpresa(u"RAZSOC"_s);
    manager.setFieldNameIdFilial(u"ID_FILIAL"_s);
    manager.setFieldNameFilial(u"SIGLA"_s);
    // There is no database here, so the session id is a fixed 1.
    manager.setOnGetDatabaseSessionId([](int &id) { id = 1; });
    manager.setShowError([](const QString &text) {
        QNMessageDlg::MensagemDlg(text, QNMessageDlg::mtError, { QNMessageDlg::mbOK }, 0, QNMessageDlg::mbOK);
    });
    // With -a the stored user is returned and no dialog appears. An empty result means that nobody
    // logged in.
    manager.setLoginDialog([automatic, &data](TQNSecurityControlManager &m) -> std::optional<TUser> {
        if (automatic)
            return data.GetUserByLogin(u"VENDEDOR"_s);
        return TFQNEntrada::ExecuteLoginDialog(m);
    });

    // The form registers its actions before anyone logs in, so that the grants can name them.
    QMainWindow window;
    new TQNTransactionControlManager(&window);
    auto *form = new TFStandardTemplateForm;
    form->setObjectName(u"FClientes_1"_s);
    form->setWindowTitle(u"Clientes"_s);
    auto *clientes = table(u"TClientes"_s, { { u"CODIGO"_s, FieldType::Integer }, { u"NOME"_s, FieldType::String } },
                           { { 1, u"MÓVEIS AVILA"_s }, { 2, u"CASA & CIA"_s }, { 3, u"LOJAS DO VALE"_s } }, form);
    auto *dsClientes = new DataSource(clientes, form);
    form->templateControl->setDataSource(dsClientes);
    auto *grid = new QTableView(form);
    auto *model = new DataSetModel(dsClientes, grid);
    model->setColumns({ { u"CODIGO"_s, u"Código"_s, 80 }, { u"NOME"_s, u"Nome"_s, 300 } });
    grid->setModel(model);
    form->templateControl->setOpenDataSetOnShowForm(true);
    (new QVBoxLayout(form))->addWidget(grid);
    // Set before LoadActions, which raises an exception for a new action that has no category.
    for (QAction *action : form->actionList->actions())
        action->setProperty("category", action == form->actPrint ? u"Relatórios"_s : u"Cadastro"_s);
    form->actionForm->setSecurityControlManager(&manager);
    form->actionForm->LoadActions();
    grantVendedor(data);
    // Tested after the grants, so the administration has the form's actions and VENDEDOR's rights
    // to show. Without a second argument no editor opens.
    if (argc > 1 && QByteArray(argv[1]) == "-s") {
        seedAdministration(data);
        return administration(manager, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    }

    // Giving up the login is a normal end, hence exit code 0.
    if (!manager.ExecuteLogin())
        return 0;
    // The first call registered the actions with nobody logged in; this one applies the rights of
    // the user who now is.
    form->actionForm->LoadActions();
    auto *bar = window.addToolBar(u"Ações"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The toolbar shares the form's QAction objects, so an action disabled there is disabled here
    // too.
    bar->addActions(form->actionList->actions());
    window.setCentralWidget(form);
    window.setWindowTitle(u"Clientes - %1"_s.arg(manager.GetLoggedUser()->Name));
    window.resize(640, 360);
    // "Fechar" closes the form, and the program with it.
    QObject::connect(form, &QObject::destroyed, &app, &QCoreApplication::quit);
    window.show();
    return app.exec();
}
