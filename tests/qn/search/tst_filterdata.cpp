/*
 * Drives the filter panel and its store against a real Firebird table and checks both ends: what
 * the panel shows and what the table RPFILTRO holds. Before each test init makes a new database
 * and store and clears the settings; newForm then ties a panel to that store. A save or removal
 * goes from panel to store, which asks callbacks to begin and end the one transaction that the SQL
 * helpers also use. Messages collect in setup->shown and confirmations are answered from
 * setup->answer, so tests that count messages clear the list between steps.
 */
#include "FilterPanelFixture.h"

#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNComboBoxEdit.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/utils/QNClock.h"
#include "support/SchemaDatabase.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Saved filters in table RPFILTRO through the panel's save menu and its
// programming interface, and the panel's memory of the last filter.
class tst_FilterData : public QObject
{
    Q_OBJECT

    std::optional<PanelTestSetup> setup;
    // The store is given a pointer to this database's transaction, so the database has to outlive
    // it. Declaring it first gives that order on destruction too.
    std::unique_ptr<FbTestDatabase> db;
    std::unique_ptr<TQNFilterDataCDS> store;
    // Holds the settings written by the tests, so clearing them leaves the user's own alone.
    QTemporaryDir settingsFolder;

    FbTransaction &transaction() { return db->attachment.defaultTransaction(); }

    // Gives the first column of the first row. With no row the variant is invalid and reads as 0
    // or as empty text, so checks for absence count rows instead.
    QVariant value(const QString &sql)
    {
        FbStatement s(transaction(), sql);
        s.open();
        const QVariant v = s.fetch() ? s.value(0) : QVariant();
        s.close();
        return v;
    }

    // Commits at once because Firebird carries out schema changes at commit: an exception created
    // by one call is then there for the trigger created by the next.
    void run(const QString &sql)
    {
        transaction().executeImmediate(sql);
        transaction().commit();
    }

    // What the service-call form does when it is activated: the default
    // filters the store lacks are made, each one condition.
    static void seedDefaults(TQNDBFilterPanel &panel)
    {
        // The order decides the ids in an empty table: the first entry gets 1 and the second 2,
        // and several tests rely on these numbers.
        const QList<std::pair<QString, QString>> defaults{
            { QStringLiteral("POR RAZÃO SOCIAL"), QStringLiteral("RAZAO_SOCIAL") },
            { QStringLiteral("POR ATENDIMENTO"), QStringLiteral("ID_ATENDIMENTO") },
        };
        for (const auto &[name, field] : defaults) {
            // The name in the panel's list is the only test for an existing filter, so the panel
            // must have been initialized with its store before this runs.
            if (panel.comboListFilters()->findText(name) >= 0)
                continue;
            // CreateNewFilter has to come first; without it the two calls after it throw.
            panel.CreateNewFilter();
            panel.AddNewFieldOnFilter(field, ltLogicalEqual);
            panel.SaveNewFilter(name);
        }
    }

    // Stands for opening one copy of the form. The store is set before InitializeFilter because
    // that call fills the list from it. A name such as FAtendimento_1 stands for a further copy
    // and shares the filters of FAtendimento.
    std::unique_ptr<FilterPanelForm> newForm(const QString &formName = QStringLiteral("FAtendimento"))
    {
        auto f = std::make_unique<FilterPanelForm>(setup->table.get(), formName);
        f->panel->setFilterData(store.get());
        f->panel->InitializeFilter();
        return f;
    }

    // Keeps the order of the combo box, which is by name and not by id: POR ATENDIMENTO, saved
    // second, is listed first.
    QStringList listed(const TQNDBFilterPanel &panel)
    {
        QStringList names;
        for (int i = 0; i < panel.comboListFilters()->count(); ++i)
            names << panel.comboListFilters()->itemText(i);
        return names;
    }

    // The program's store over the test database; made again, it is the
    // store after a restart.
    std::unique_ptr<TQNFilterDataCDS> newStore()
    {
        auto made = std::make_unique<TQNFilterDataCDS>();
        made->setTransaction(&transaction());
        // The same text that insertFilter writes to SISTEMA. The user name set next is what the
        // store records as creator and as last changer of a row.
        made->setSystemOwner(QStringLiteral("Tavimor-ZorirOdedoza"));
        made->setUserName(QStringLiteral("ana"));
        made->setUserIsAdmin(false);
        // The store leaves beginning and ending a transaction to its owner. Setting started tells
        // it that the transaction is open; without this callback StartTransaction fails with a
        // message.
        made->setOnStartTransaction([this](QObject *, bool &started) {
            transaction().start();
            started = true;
        });
        // The flag carries the outcome: true keeps the work, false undoes it. The refused insert
        // in saveAsAndFailures depends on the rollback branch.
        made->setOnEndTransaction([this](bool commit, QObject *) {
            if (commit)
                transaction().commit();
            else
                transaction().rollback();
        });
        return made;
    }

    // Plants a row without going through the store, so that it can belong to another user. Mind
    // the order: the creator comes before the public flag in the parameters, but after it in the
    // SQL. The stored filter text stays null.
    void insertFilter(int id, const QString &name, const QString &creator, const QString &publico)
    {
        run(QStringLiteral("INSERT INTO RPFILTRO (ID_FILTRO, NOMEFILTRO, FORMULARIO_ORIGEM, COMPONENTE_FILTRO,"
                           " BO_PUBLICO, INCLUIU_USUARIO, SISTEMA) VALUES (%1, '%2', 'FAtendimento', 'dbFilter',"
                           " '%3', '%4', 'Tavimor-ZorirOdedoza')")
                .arg(id)
                .arg(name, publico, creator));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(settingsFolder.isValid());
        // Must come before the first QSettings is made. The organization and application names are
        // needed too, because the code uses the QSettings constructor without arguments.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        QCoreApplication::setOrganizationName(QStringLiteral("TavimorTeste"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_filterdata"));
        setup.emplace();
    }

    void init()
    {
        QSettings().clear();
        setup->shown.clear();
        // Confirmations are answered with yes unless a test changes this, so a removal goes
        // through.
        setup->answer = QNMessageDlg::mrYes;
        // An empty table for each test is what lets the checks name exact ids and row counts.
        db = schemaDatabase();
        store = newStore();
    }

    void cleanup()
    {
        // The store goes first, as it still points to the transaction owned by the database.
        store.reset();
        db.reset();
    }

    // Seeds from one form, then opens a second copy and seeds again. The inner block closes the
    // first form, so the second has to get its list from the table.
    void seedingCreatesTheDefaultsOnce()
    {
        {
            auto f = newForm();
            seedDefaults(*f->panel);
            QCOMPARE(listed(*f->panel),
                     (QStringList{ QStringLiteral("POR ATENDIMENTO"), QStringLiteral("POR RAZÃO SOCIAL") }));
            // The last one saved is selected and loaded.
            QCOMPARE(f->panel->GetFilterNameSelected(), QStringLiteral("POR ATENDIMENTO"));
            // One condition, not two: the filter made first has left nothing in the tree of the
            // second.
            QCOMPARE(f->panel->model().MainButton().ChildButtons().size(), 1);
        }
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM RPFILTRO")).toInt(), 2);
        QCOMPARE(value(QStringLiteral("SELECT NOMEFILTRO FROM RPFILTRO WHERE ID_FILTRO = 1")).toString(),
                 QStringLiteral("POR RAZÃO SOCIAL"));
        // Four columns joined into one text: S for public, FAtendimento, dbFilter and ana. A
        // filter saved through SaveNewFilter is therefore public.
        QCOMPARE(value(QStringLiteral("SELECT BO_PUBLICO || FORMULARIO_ORIGEM || COMPONENTE_FILTRO || INCLUIU_USUARIO"
                                      " FROM RPFILTRO WHERE ID_FILTRO = 2"))
                     .toString(),
                 QStringLiteral("SFAtendimentodbFilterana"));
        // A second activation, even from a second copy of the form, adds none.
        auto again = newForm(QStringLiteral("FAtendimento_1"));
        // Both filters are listed before any seeding in this copy, so the number after the form
        // name plays no part in the search.
        QCOMPARE(listed(*again->panel).size(), 2);
        seedDefaults(*again->panel);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM RPFILTRO")).toInt(), 2);
        // The stored filter comes back as the condition it was made with.
        again->panel->comboListFilters()->setCurrentIndex(1);
        // Setting the index only moves the selection; the close-up handler is what loads the
        // chosen filter. Index 1 is POR RAZÃO SOCIAL in name order.
        again->panel->ComboListFiltersCloseUp();
        // The condition was saved without a value, and an equality with nothing to compare turns
        // into IS NULL.
        QCOMPARE(again->panel->Filter(), QStringLiteral("((RAZAO_SOCIAL IS NULL))"));
        QVERIFY(setup->shown.isEmpty());
    }

    void programmingInterfaceNeedsCreateNewFilter()
    {
        auto f = newForm();
        QVERIFY_THROWS_EXCEPTION(Exception, f->panel->AddNewFieldOnFilter(QStringLiteral("VL"), ltLogicalEqual));
        QVERIFY_THROWS_EXCEPTION(Exception, f->panel->SaveNewFilter(QStringLiteral("X")));
        // Without a store even CreateNewFilter is refused, though the panel was initialized with
        // one before.
        f->panel->setFilterData(nullptr);
        QVERIFY_THROWS_EXCEPTION(Exception, f->panel->CreateNewFilter());
    }

    void lastFilterAndEditorTextsComeBack()
    {
        {
            auto f = newForm();
            seedDefaults(*f->panel);
            f->panel->comboListFilters()->setCurrentIndex(
                f->panel->comboListFilters()->findText(QStringLiteral("POR RAZÃO SOCIAL")));
            f->panel->ComboListFiltersCloseUp();
            TFilterControl &row = *f->panel->model().MainButton().ChildButtons().at(0);
            // Place 3 of the row is the value editor, after the field at 1 and the comparison at
            // 2. The cast gives null if the control is of another type, hence the check before
            // use.
            auto *edit = qobject_cast<TQNComboBoxEdit *>(f->control(row, 3));
            QVERIFY(edit);
            edit->setText(QStringLiteral("ACME"));
            // Remembers both the selected filter and the text typed. The text has to come from the
            // settings later, since the table keeps the condition without it.
            f->panel->SaveLastFilterToRegistry();
        }
        // A third form name still finds the memory, which is kept under FAtendimento.
        auto f = newForm(QStringLiteral("FAtendimento_2"));
        QCOMPARE(f->panel->GetFilterNameSelected(), QStringLiteral("POR RAZÃO SOCIAL"));
        QCOMPARE(f->panel->Filter(), QStringLiteral("((RAZAO_SOCIAL = 'ACME'))"));

        // Removing it removes its memory: a filter saved later starts empty.
        f->panel->SaveFilterMenuClick(3);
        // Menu entries are addressed by position: 0 saves, 1 saves under a new name, 3 removes and
        // 4 renames. Removal asks first and goes on because the prepared answer is yes.
        QCOMPARE(setup->shown, QStringList{ QStringLiteral("Remover o Filtro de Dados ?") });
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM RPFILTRO")).toInt(), 1);
        QCOMPARE(f->panel->GetFilterNameSelected(), QString());
        QSettings settings;
        QVERIFY(!settings.contains(QStringLiteral("Filtros/FAtendimento/dbFilter/LastFilter")));
        // Editor texts are remembered under a group named after the filter's id, so none may
        // remain for id 1.
        QVERIFY(settings.childGroups().isEmpty() || !settings.allKeys().join(u' ').contains(u"ID1/"));
        // New filters never take a removed one's id.
        seedDefaults(*f->panel);
        // Only POR RAZÃO SOCIAL is missing and gets made again. It takes id 3, although 1 is free
        // and 2 is the highest in use.
        QCOMPARE(value(QStringLiteral("SELECT MAX(ID_FILTRO) FROM RPFILTRO")).toInt(), 3);
    }

    // Ids come from the store: the id of a removed filter never comes back,
    // in the same run or after a restart, so nothing remembered of it (its
    // editors' texts, an entry another panel still lists) reaches a new one.
    void removedFilterIdNeverComesBack()
    {
        store->setUserIsAdmin(true);
        {
            auto f = newForm();
            seedDefaults(*f->panel);
            QCOMPARE(f->panel->GetFilterNameSelected(), QStringLiteral("POR ATENDIMENTO"));
            // Opened before the removal, so its list still holds the entry that is about to
            // disappear.
            auto stale = newForm(QStringLiteral("FAtendimento_1"));
            f->panel->SaveFilterMenuClick(3); // the highest id, 2
            QCOMPARE(listed(*f->panel), QStringList{ QStringLiteral("POR RAZÃO SOCIAL") });
            QCOMPARE(setup->shown, QStringList{ QStringLiteral("Remover o Filtro de Dados ?") });

            // Another panel still listing it finds it gone and writes nothing.
            setup->shown.clear();
            auto *lista = stale->panel->comboListFilters();
            lista->setCurrentIndex(lista->findText(QStringLiteral("POR ATENDIMENTO")));
            // Saving over a filter that is gone must report it and must not insert the row again.
            stale->panel->SaveFilterMenuClick(0);
            QCOMPARE(setup->shown, QStringList{ QStringLiteral("ID 2 do Filtro POR ATENDIMENTO não encontrado !") });
            // Asked directly, the store has no name to show, so its message gives just the id and
            // the result is empty.
            QCOMPARE(store->LoadFilterStr(2), QString());
            QCOMPARE(setup->shown.last(), QStringLiteral("ID 2 do Filtro não encontrado !"));
        }

        // A restart: a new store over the same table.
        store = newStore();
        // The earlier forms ended with the block above, before the store they were given was
        // replaced.
        auto f = newForm();
        QCOMPARE(listed(*f->panel), QStringList{ QStringLiteral("POR RAZÃO SOCIAL") });
        f->panel->CreateNewFilter();
        f->panel->AddNewFieldOnFilter(QStringLiteral("VL"), ltLogicalEqual);
        f->panel->SaveNewFilter(QStringLiteral("NOVO"));
        // Only id 1 is left in the table, so the highest id plus one would give 2. Getting 3 from
        // a new store shows that used ids are remembered in the database and not in the store
        // object.
        QCOMPARE(value(QStringLiteral("SELECT ID_FILTRO FROM RPFILTRO WHERE NOMEFILTRO = 'NOVO'")).toInt(), 3);
        QCOMPARE(listed(*f->panel), (QStringList{ QStringLiteral("NOVO"), QStringLiteral("POR RAZÃO SOCIAL") }));
        // Nothing of the removed filter is left in the table.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM RPFILTRO")).toInt(), 2);

        // Removing one below the highest leaves nothing behind either.
        f->panel->comboListFilters()->setCurrentIndex(
            f->panel->comboListFilters()->findText(QStringLiteral("POR RAZÃO SOCIAL")));
        f->panel->SaveFilterMenuClick(3);
        // LIST joins the remaining ids into one text, so a bare 3 shows both that id 1 is gone and
        // that nothing else is there.
        QCOMPARE(value(QStringLiteral("SELECT LIST(ID_FILTRO) FROM RPFILTRO")).toString(), QStringLiteral("3"));
    }

    void onlyOwnersAndAdministratorsChangeAFilter()
    {
        // Both rows belong to beto while the store's user is ana. Only the public one may appear
        // in her list.
        insertFilter(10, QStringLiteral("DO BETO"), QStringLiteral("beto"), QStringLiteral("S"));
        insertFilter(11, QStringLiteral("PRIVADO DO BETO"), QStringLiteral("beto"), QStringLiteral("N"));
        auto f = newForm();
        QCOMPARE(listed(*f->panel), QStringList{ QStringLiteral("DO BETO") });
        // Nothing is selected yet, so removing and then renaming each stop at the same request to
        // choose a filter.
        f->panel->SaveFilterMenuClick(3);
        QCOMPARE(setup->shown, QStringList{ QStringLiteral("Selecione o Filtro !") });
        f->panel->SaveFilterMenuClick(4);
        QCOMPARE(setup->shown.size(), 2);
        setup->shown.clear();

        // The menu goes by the combo box selection alone; the filter need not be loaded first.
        f->panel->comboListFilters()->setCurrentIndex(0);
        f->panel->SaveFilterMenuClick(3);
        QCOMPARE(setup->shown,
                 QStringList{ QStringLiteral(
                     "Somente o(s) Administrador(es) do Sistema e o Usuário beto podem remover o Filtro !") });
        setup->shown.clear();
        f->panel->SaveFilterMenuClick(0);
        QCOMPARE(setup->shown,
                 QStringList{ QStringLiteral(
                     "Somente o(s) Administrador(es) do Sistema e o Usuário beto podem alterar o Filtro !") });
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM RPFILTRO")).toInt(), 2);

        // An administrator renames it.
        setup->shown.clear();
        store->setUserIsAdmin(true);
        // The callback receives the present name and public flag by reference and may change them;
        // returning false cancels. Refusing any other input makes the rename fail if the panel
        // passes wrong values.
        store->setAskFilterName([](QString &name, bool &publico) {
            if (name != u"DO BETO" || !publico)
                return false;
            name = QStringLiteral("DO ROBERTO");
            return true;
        });
        f->panel->SaveFilterMenuClick(4);
        // Name, public flag and last changer joined: DO ROBERTO, S and ana. The flag was left as
        // it came.
        QCOMPARE(value(QStringLiteral("SELECT NOMEFILTRO || BO_PUBLICO || ALTEROU_USUARIO FROM RPFILTRO"
                                      " WHERE ID_FILTRO = 10"))
                     .toString(),
                 QStringLiteral("DO ROBERTOSana"));
        QCOMPARE(f->panel->GetFilterNameSelected(), QStringLiteral("DO ROBERTO"));
        QVERIFY(setup->shown.isEmpty());
    }

    void saveAsAndFailures()
    {
        auto f = newForm();
        // Builds the condition straight in the panel's tree, with no stored filter selected, which
        // is the state the next click needs.
        f->panel->AddCustomCondition(QStringLiteral("VL"), QStringLiteral(">"), QStringLiteral("10"));
        // "Salvar" with nothing selected saves as; a cancelled dialog writes nothing.
        store->setAskFilterName([](QString &, bool &) { return false; });
        f->panel->SaveFilterMenuClick(0);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM RPFILTRO")).toInt(), 0);
        QCOMPARE(f->panel->model().MainButton().ChildButtons().size(), 1);

        // A refused write is rolled back and said; the panel keeps its tree.
        run(QStringLiteral("CREATE EXCEPTION E_FILTRO 'filtro recusado'"));
        // Every insert into the table now fails inside the database, after the store has begun its
        // transaction, so the error path has real work to undo.
        run(QStringLiteral("CREATE TRIGGER T_FILTRO FOR RPFILTRO BEFORE INSERT AS BEGIN EXCEPTION E_FILTRO; END"));
        store->setAskFilterName([](QString &name, bool &) {
            name = QStringLiteral("ACIMA DE 10");
            return true;
        });
        f->panel->SaveFilterMenuClick(1);
        QCOMPARE(setup->shown.size(), 1);
        // The database's own text has to reach the user within the message; on failure the whole
        // message is printed.
        QVERIFY2(setup->shown.at(0).contains(QStringLiteral("filtro recusado")), qPrintable(setup->shown.at(0)));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM RPFILTRO")).toInt(), 0);
        QCOMPARE(f->panel->model().MainButton().ChildButtons().size(), 1);
        QVERIFY(listed(*f->panel).isEmpty());

        run(QStringLiteral("DROP TRIGGER T_FILTRO"));
        setup->shown.clear();
        // The same name callback is still set, so the only difference from the failed attempt is
        // the dropped trigger.
        f->panel->SaveFilterMenuClick(1);
        QVERIFY(setup->shown.isEmpty());
        QCOMPARE(listed(*f->panel), QStringList{ QStringLiteral("ACIMA DE 10") });
        // The callback did not touch the public flag, so a filter saved through the dialog starts
        // as private, unlike one from SaveNewFilter.
        QCOMPARE(value(QStringLiteral("SELECT BO_PUBLICO FROM RPFILTRO")).toString(), QStringLiteral("N"));
        // Loaded back: the stored form keeps the condition, not the value typed.
        const TFilterControl &row = *f->panel->model().MainButton().ChildButtons().at(0);
        QCOMPARE(row.Component(1)->Caption, QStringLiteral("Valor"));
        QCOMPARE(row.Component(2)->Caption, QStringLiteral("Maior"));
        // A store that refuses to start stops the entry with its text.
        store->setOnAllowStartTransaction([](bool &allow, QString &error, QObject *) {
            allow = false;
            error = QStringLiteral("Banco ocupado");
        });
        // Unlike the refused insert, a veto before the transaction starts comes out as an
        // exception.
        QVERIFY_THROWS_EXCEPTION(Exception, f->panel->SaveFilterMenuClick(1));
    }

    void storedTexts()
    {
        insertFilter(5, QStringLiteral("ANTIGO"), QStringLiteral("ana"), QStringLiteral("S"));
        // An older row holds plain component text; an empty column gives nothing.
        FbStatement update(transaction(), QStringLiteral("UPDATE RPFILTRO SET OBJETO_FILTRO = :T WHERE ID_FILTRO = 5"));
        // Written as raw bytes, so the column holds the text exactly as given, without the packing
        // used for filters saved now.
        update.setBytes(u"T", QByteArray("object MainButton: TcxButtonFilter\r\nend"));
        update.execute();
        transaction().commit();
        QCOMPARE(store->LoadFilterStr(5), QStringLiteral("object MainButton: TcxButtonFilter\r\nend"));
        // The row exists and only its column is null, so the result is empty and no message is
        // due; a missing row, as with 99 below, gives a message.
        QCOMPARE(store->LoadSortStr(5), QString());
        QVERIFY(setup->shown.isEmpty());
        QCOMPARE(store->LoadFilterStr(99), QString());
        QCOMPARE(setup->shown, QStringList{ QStringLiteral("ID 99 do Filtro não encontrado !") });
        // A store with neither transaction nor callbacks. Each missing part has its own message,
        // so they are supplied one at a time.
        TQNFilterDataCDS unbound;
        QCOMPARE(unbound.LoadFilterStr(5), QString());
        QCOMPARE(setup->shown.last(),
                 QStringLiteral("Componente de Acesso aos Dados (ClientDataset) não foi definido !"));
        unbound.setTransaction(&transaction());
        QVERIFY(!unbound.StartTransaction());
        QCOMPARE(setup->shown.last(), QStringLiteral("Evento para Iniciar Transação não foi preenchido !"));
    }
};

QTEST_MAIN(tst_FilterData)
#include "tst_filterdata.moc"
