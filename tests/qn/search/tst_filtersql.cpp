/*
 * Builds small filter trees in a TQNFilterModel and compares the condition text they produce with
 * exact strings. Before each test, init supplies a fresh model with the shared field records and
 * routes its messages into two lists, so a test can check both the text and what was reported. The
 * row helper adds conditions by field label and comparison caption and fills in their values. The
 * clock stays fixed for the whole class because the period comparisons take their bounds from the
 * current date. Single rows are covered by the data table of oneRow; other tests combine rows and
 * groups or change captions, hooks and lookup lists.
 */
#include "FilterFixture.h"

#include "platform/Exception.h"
#include "qn/utils/QNClock.h"

#include <QTest>

// The condition text built from a filter tree.
class tst_FilterSql : public QObject
{
    Q_OBJECT

    TQNFilterModel model;
    // Filled by the handler that init installs; init empties both lists, so a count covers one
    // test or one data row.
    QStringList errors;
    QStringList warnings;
    // Optional so that it can be created in initTestCase; it then holds the fixed time until the
    // test object is destroyed.
    std::optional<QNClock::Fixed> clock;

    // Adds a row under the given group, or under the root when group is null. The reference points
    // into the model's tree, so do not keep it past ClearAll or the next init.
    TFilterControl &row(const QString &field, const QString &logic, const QStringList &values = {},
                        TFilterControl *group = nullptr)
    {
        // The values go in after the row exists, because the editors depend on the field and the
        // comparison chosen here.
        TFilterControl &r = model.AddCondition(group ? *group : model.MainButton(), field, logic);
        setRowValues(r, values);
        return r;
    }

private slots:
    void initTestCase()
    {
        // Friday 15 March 2024.
        clock.emplace(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    }

    void init()
    {
        // Replacing the model also drops the handlers, renamed captions and extra records of the
        // previous test. The fields and the message handler must therefore be set after this line.
        model = TQNFilterModel();
        addServiceCallFields(model);
        errors.clear();
        warnings.clear();
        // The handler captures this test object, whose lists outlive the model's use of them.
        // Whatever is not an error counts as a warning.
        model.setOnMessage([this](TQNFilterModel::TMessageKind kind, const QString &text) {
            (kind == TQNFilterModel::TMessageKind::Error ? errors : warnings).append(text);
        });
    }

    // In the expected texts the root group adds one pair of parentheses and a simple row another,
    // so one row reads ((VL = 10)). A BETWEEN row brings no pair of its own. When the only row is
    // skipped, the text is 1=1 and one warning is expected.
    void oneRow_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("logic");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("warningCount");

        // The values must be pushed in the order of the addColumn calls above. The warning count
        // defaults to 0, so only skipped rows need to name it.
        auto add = [](const char *name, const char *field, const char *logic, QStringList values, const char *filter,
                      int warningCount = 0) {
            QTest::newRow(name) << QString::fromUtf8(field) << QString::fromUtf8(logic) << values
                                << QString::fromUtf8(filter) << warningCount;
        };
        add("number equal", "Id Atendimento", "Igual", { "15" }, "((ATD.ID_ATENDIMENTO = 15))");
        // The typed comma is the decimal mark and becomes a point, as SQL numerals need.
        add("number decimal comma", "Valor", "Maior", { "1234,5" }, "((VL > 1234.5))");
        // Dots are thousands marks here and are removed before the comma is turned: 1.234,5
        // becomes 1234.5, the same number as in the case before.
        add("number thousands dots", "Valor", "Menor", { "1.234,5" }, "((VL < 1234.5))");
        // An empty number counts as 0 and the row stays in the condition, unlike an empty text.
        add("number empty is zero", "Id Atendimento", "Igual", { "" }, "((ATD.ID_ATENDIMENTO = 0))");
        // A value that does not read as a number is quoted as one literal, so its OR stays data
        // and does not become part of the condition.
        add("number not a number", "Id Atendimento", "Igual", { "1 OR 1=1" }, "((ATD.ID_ATENDIMENTO = '1 OR 1=1'))");
        add("text equal", "Razão Social", "Igual", { "ACME" }, "((RAZAO_SOCIAL = 'ACME'))");
        // An apostrophe inside the value is doubled; a single one would end the SQL literal after
        // the O.
        add("text apostrophe", "Razão Social", "Igual", { "O'Brien" }, "((RAZAO_SOCIAL = 'O''Brien'))");
        add("text injection", "Razão Social", "Igual", { "1); DELETE FROM CLIENTE; --" },
            "((RAZAO_SOCIAL = '1); DELETE FROM CLIENTE; --'))");
        // Equality with an empty text asks for missing values and raises no warning. Other
        // comparisons with an empty text, such as the next case, have no such reading and drop the
        // row.
        add("text equal empty is blank", "Razão Social", "Igual", { "" }, "((RAZAO_SOCIAL IS NULL))");
        add("text different empty skipped", "Razão Social", "Diferente", { "" }, "1=1", 1);
        add("contains", "Razão Social", "Contém", { "ACME" }, "((RAZAO_SOCIAL LIKE '%ACME%'))");
        add("contains apostrophe", "Razão Social", "Contém", { "O'Brien" }, "((RAZAO_SOCIAL LIKE '%O''Brien%'))");
        add("contains empty skipped", "Razão Social", "Contém", { "" }, "1=1", 1);
        add("begins", "Razão Social", "Iniciado com", { "AC" }, "((RAZAO_SOCIAL LIKE 'AC%'))");
        add("ends", "Razão Social", "Terminado com", { "ME" }, "((RAZAO_SOCIAL LIKE '%ME'))");
        add("fixed char is text", "Código", "Igual", { "A1" }, "((CODIGO = 'A1'))");
        add("bcd is number", "Valor", "Igual", { "10" }, "((VL = 10))");
        add("blank", "Valor", "Em Branco", {}, "((VL IS NULL))");
        add("filled", "Razão Social", "Preenchido", {}, "((RAZAO_SOCIAL IS NOT NULL))");
        add("number between", "Id Atendimento", "Entre", { "10", "20" }, "(ATD.ID_ATENDIMENTO BETWEEN 10 AND 20)");
        // The comma does not split a range bound into a list: 1,2 becomes one quoted literal while
        // 3 stays a bare number. Two separate values here would break the BETWEEN syntax.
        add("number range bound is one literal", "Região", "Entre", { "1,2", "3" }, "(ID_REGIAO BETWEEN '1,2' AND 3)");
        // A range needs both bounds. With one missing the whole row is left out instead of
        // becoming a one-sided comparison.
        add("number between one bound", "Id Atendimento", "Entre", { "10", "" }, "1=1", 1);
        add("text between", "Razão Social", "Entre", { "A", "M'" }, "(RAZAO_SOCIAL BETWEEN 'A' AND 'M''')");
        // On a timestamp the upper bound is stretched to the end of its day, so records from
        // during 10 March still match. The plain date field in the next case needs no time part.
        add("timestamp between", "Início", "Entre", { "01/03/2024", "10/03/2024" },
            "(ATD.DH_INICIO BETWEEN '2024-03-01' AND '2024-03-10 23:59:59.9999')");
        add("date between", "Data", "Entre", { "01/03/2024", "10/03/2024" },
            "(DT BETWEEN '2024-03-01' AND '2024-03-10')");
        add("date between missing", "Data", "Entre", { "01/03/2024", "" }, "1=1", 1);
        // The same stretch applies to a single upper limit; a bare date would mean midnight and
        // lose the rest of 10 March.
        add("timestamp up to", "Início", "Menor Igual", { "10/03/2024" },
            "((ATD.DH_INICIO <= '2024-03-10 23:59:59.9999'))");
        add("date equal", "Data", "Igual", { "15/03/2024" }, "((DT = '2024-03-15'))");
        // Weeks run from Monday to Sunday. The fixed Friday, 15 March, lies in the week of the
        // 11th to the 17th, so last week is the 4th to the 10th.
        add("last week", "Início", "Última Semana", {},
            "((ATD.DH_INICIO >= '2024-03-04' AND ATD.DH_INICIO <= '2024-03-10 23:59:59.9999'))");
        // The period covers the whole month up to the 31st, not just the days up to the fixed
        // date.
        add("current month", "Início", "Mês Atual", {},
            "((ATD.DH_INICIO >= '2024-03-01' AND ATD.DH_INICIO <= '2024-03-31 23:59:59.9999'))");
        // The end of the month follows the calendar: 2024 is a leap year, so February ends on the
        // 29th.
        add("last month", "Data", "Último Mês", {}, "((DT >= '2024-02-01' AND DT <= '2024-02-29'))");
        add("last year", "Data", "Último Ano", {}, "((DT >= '2023-01-01' AND DT <= '2023-12-31'))");
        add("next year", "Data", "Próximo Ano", {}, "((DT >= '2025-01-01' AND DT <= '2025-12-31'))");
        add("next month", "Data", "Próximo Mês", {}, "((DT >= '2024-04-01' AND DT <= '2024-04-30'))");
        add("next week", "Data", "Próxima Semana", {}, "((DT >= '2024-03-18' AND DT <= '2024-03-24'))");
        // In a number list the comma separates items and the point is the decimal mark, so 3.5 is
        // one item. A valid list is passed on as typed, including the space after the first comma.
        add("in numbers", "Id Atendimento", "Na Lista", { "1, 2,3.5" }, "((ATD.ID_ATENDIMENTO IN (1, 2,3.5)))");
        // If the input is not a list of numbers, the whole of it becomes one quoted literal,
        // parentheses included.
        add("in numbers injected", "Id Atendimento", "Na Lista", { "1) OR (1=1" },
            "((ATD.ID_ATENDIMENTO IN ('1) OR (1=1')))");
        // Without quotes the comma belongs to the text, so A,B is one item and not two.
        add("in typed text", "Razão Social", "Na Lista", { "A,B" }, "((RAZAO_SOCIAL IN ('A,B')))");
        // A well-formed list of quoted texts is kept as typed; the doubled apostrophe in B''s
        // already stands for a single one.
        add("in quoted texts", "Razão Social", "Na Lista", { "'A','B''s'" }, "((RAZAO_SOCIAL IN ('A','B''s')))");
        // This input starts with a quote but is not a complete list of literals. It is then
        // treated as one text: the whole is quoted and each apostrophe in it doubled, which turns
        // 'A' into ''A'' inside the outer quotes.
        add("in broken quotes", "Razão Social", "Na Lista", { "'A') OR ('1'='1" },
            "((RAZAO_SOCIAL IN ('''A'') OR (''1''=''1')))");
        // Each date in the list is converted and quoted separately.
        add("in dates", "Data", "Na Lista", { "01/03/2024,02/03/2024" }, "((DT IN ('2024-03-01','2024-03-02')))");
        add("in empty skipped", "Razão Social", "Na Lista", { "" }, "1=1", 1);
        add("search list as chosen", "Cidade", "Igual", { "'SP','RJ'" }, "((CIDADE = 'SP','RJ'))");
        add("search list typed", "Cidade", "Igual", { "SP" }, "((CIDADE = 'SP'))");
        add("search number list", "Região", "Na Lista", { "3,4" }, "((ID_REGIAO IN (3,4)))");
    }

    // Runs once per data row, each time on the fresh model from init. No case in the table may
    // report an error, not even those that are skipped.
    void oneRow()
    {
        QFETCH(QString, field);
        QFETCH(QString, logic);
        QFETCH(QStringList, values);
        row(field, logic, values);
        // The text is built before the warnings are counted, so that those raised while building
        // are included.
        QTEST(model.GetFilter(), "filter");
        QTEST(int(warnings.size()), "warningCount");
        QCOMPARE(errors, QStringList());
    }

    // A single row can be turned into text without the tree around it; it then has just its own
    // pair of parentheses.
    void rowTextWithoutRoot()
    {
        const TFilterControl &r = row(QStringLiteral("Razão Social"), QStringLiteral("Contém"), { "ACME" });
        QCOMPARE(model.BuildConditionSQL(r), QStringLiteral("(RAZAO_SOCIAL LIKE '%ACME%')"));
        // The root contains a row at this point and still gives an empty text, because it is a
        // group and not a condition row.
        QCOMPARE(model.BuildConditionSQL(model.MainButton()), QString());
    }

    void valueEditorsFollowOperatorAndClass_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("logic");
        QTest::addColumn<QStringList>("classes");

        QTest::newRow("number") << "Id Atendimento"
                                << "Igual" << QStringList{ "TQNNumber" };
        QTest::newRow("number range") << "Valor"
                                      << "Entre" << QStringList{ "TQNNumber", "TLabel", "TQNNumber" };
        QTest::newRow("date range") << "Data"
                                    << "Entre" << QStringList{ "TQNDateEdit", "TLabel", "TQNDateEdit" };
        QTest::newRow("text") << "Razão Social"
                              << "Contém" << QStringList{ "TQNComboBoxEdit" };
        QTest::newRow("search") << "Região"
                                << "Igual" << QStringList{ "TQNComboBoxEdit" };
        QTest::newRow("period") << "Data"
                                << "Mês Atual" << QStringList{};
        QTest::newRow("list") << "Data"
                              << "Na Lista" << QStringList{ "TQNComboBoxEdit" };
    }

    void valueEditorsFollowOperatorAndClass()
    {
        QFETCH(QString, field);
        QFETCH(QString, logic);
        const TFilterControl &r = row(field, logic);
        QStringList classes;
        // The first three components are the row's fixed controls, with the check mark at 0 and
        // the comparison at 2. The value editors, and the label between the two of a range, begin
        // at 3.
        for (std::size_t i = 3; i < r.Components.size(); ++i)
            classes << FilterControlClassName(r.Components[i]->Class);
        QTEST(classes, "classes");
        if (logic == QStringLiteral("Entre") && field == QStringLiteral("Data")) {
            // In a date range 3 is the first date, 4 the label and 5 the second date. The tag
            // marks that editor as the upper bound, and it carries three child controls.
            QCOMPARE(r.Component(5)->Tag, FilterTags::SecondDate);
            QCOMPARE(r.Component(5)->Components.size(), std::size_t(3));
        }
    }

    // A connective belongs to a group and joins its direct children only. In the second part the
    // root joins with OR, while the new group, whose connective is left alone, joins its own two
    // rows with AND.
    void connectivesAndGroups()
    {
        // "E NÃO" over rows A and B: (NOT (A) AND NOT B).
        model.SetGroupConnective(model.MainButton(), QStringLiteral("E NÃO"));
        row(QStringLiteral("Id Atendimento"), QStringLiteral("Igual"), { "1" });
        row(QStringLiteral("Razão Social"), QStringLiteral("Igual"), { "X" });
        QCOMPARE(model.GetFilter(), QStringLiteral("(NOT ((ATD.ID_ATENDIMENTO = 1)) AND NOT (RAZAO_SOCIAL = 'X'))"));

        // A group under the root, in its own parentheses.
        model.ClearAll();
        model.SetGroupConnective(model.MainButton(), QStringLiteral("OU"));
        row(QStringLiteral("Id Atendimento"), QStringLiteral("Igual"), { "1" });
        TFilterControl &group = model.AddGroup(model.MainButton());
        row(QStringLiteral("Id Atendimento"), QStringLiteral("Igual"), { "2" }, &group);
        row(QStringLiteral("Valor"), QStringLiteral("Igual"), { "3" }, &group);
        QCOMPARE(model.GetFilter(),
                 QStringLiteral("((ATD.ID_ATENDIMENTO = 1) OR ((ATD.ID_ATENDIMENTO = 2) AND (VL = 3)))"));
    }

    void uncheckedRowsAndEmptyGroups()
    {
        TFilterControl &first = row(QStringLiteral("Id Atendimento"), QStringLiteral("Igual"), { "1" });
        row(QStringLiteral("Valor"), QStringLiteral("Igual"), { "2" });
        // Clearing the check mark in component 0 takes the row out of the text but leaves it in
        // the tree.
        first.Component(0)->Checked = false;
        // The next row takes the first place: no leading connective.
        QCOMPARE(model.GetFilter(), QStringLiteral("((VL = 2))"));

        TFilterControl &group = model.AddGroup(model.MainButton());
        TFilterControl &inner = row(QStringLiteral("Razão Social"), QStringLiteral("Igual"), { "X" }, &group);
        inner.Component(0)->Checked = false;
        // A group without rows and a group with only unchecked rows must both vanish completely,
        // with neither empty parentheses nor a dangling connective.
        model.AddGroup(model.MainButton()); // no rows at all
        QCOMPARE(model.GetFilter(), QStringLiteral("((VL = 2))"));

        // Child buttons are counted from 0 in the order they were added, so 1 is the Valor row.
        // With it unchecked nothing is left to compare.
        model.MainButton().ChildButtons().at(1)->Component(0)->Checked = false;
        QCOMPARE(model.GetFilter(), QStringLiteral("1=1"));

        // A literal that looks like an empty group stays as typed.
        model.ClearAll();
        // Cutting empty groups out of the finished text by searching for AND () would also damage
        // this value.
        row(QStringLiteral("Razão Social"), QStringLiteral("Igual"), { "AND ()" });
        QCOMPARE(model.GetFilter(), QStringLiteral("((RAZAO_SOCIAL = 'AND ()'))"));
        // Unchecked rows and empty groups are a normal state and are left out silently, unlike
        // rows that lack a value.
        QCOMPARE(warnings, QStringList());
    }

    void negatedGroupFirst()
    {
        model.SetGroupConnective(model.MainButton(), QStringLiteral("OU NÃO"));
        TFilterControl &group = model.AddGroup(model.MainButton());
        row(QStringLiteral("Valor"), QStringLiteral("Igual"), { "3" }, &group);
        row(QStringLiteral("Id Atendimento"), QStringLiteral("Igual"), { "1" });
        // The first term collects three pairs: the row gives (VL = 3), the group wraps it once,
        // and the leading NOT adds another. The second term follows OR NOT directly and keeps just
        // its own pair.
        QCOMPARE(model.GetFilter(), QStringLiteral("(NOT (((VL = 3))) OR NOT (ATD.ID_ATENDIMENTO = 1))"));
    }

    // An empty tree yields a condition that is true for each record, so the result can follow
    // WHERE without a test for emptiness.
    void emptyPanel() { QCOMPARE(model.GetFilter(), QStringLiteral("1=1")); }

    void unknownConnectiveReadsAsAnd()
    {
        model.SetGroupConnective(model.MainButton(), QStringLiteral("AND-ish"));
        // The operator is returned as its key and not as the caption. A caption that matches no
        // entry falls back to AND.
        QCOMPARE(model.GetGroupOperator(model.MainButton()), QStringLiteral("AND"));
        row(QStringLiteral("Id Atendimento"), QStringLiteral("Igual"), { "1" });
        row(QStringLiteral("Valor"), QStringLiteral("Igual"), { "2" });
        QCOMPARE(model.GetFilter(), QStringLiteral("((ATD.ID_ATENDIMENTO = 1) AND (VL = 2))"));
    }

    // Captions are display text over fixed keys, so after a renaming the generated SQL must stay
    // the same.
    void renamedCaptionsKeepKeys()
    {
        model.SetOperatorCaption(QStringLiteral("OR"), QStringLiteral("Ou então"));
        model.SetLogicCaption(QStringLiteral("="), QStringLiteral("É"));
        // Renaming replaces the caption of an existing entry; a growing count would mean that a
        // second entry had been added.
        QCOMPARE(model.operList().Count(), 4);
        QCOMPARE(model.logicList().Count(), 20);
        model.SetGroupConnective(model.MainButton(), QStringLiteral("Ou então"));
        row(QStringLiteral("Id Atendimento"), QStringLiteral("É"), { "1" });
        // The lower-case é must find the caption É, so the match ignores case for accented letters
        // too.
        row(QStringLiteral("Valor"), QStringLiteral("é"), { "2" });
        QCOMPARE(model.GetFilter(), QStringLiteral("((ATD.ID_ATENDIMENTO = 1) OR (VL = 2))"));
    }

    // Rows that cannot be resolved are left out, and the remaining row takes the first place
    // without a connective. The unknown field is reported as an error that names it, and one
    // warning is left as well.
    void unknownFieldAndOperator()
    {
        row(QStringLiteral("Sumiu"), QStringLiteral("Igual"), { "1" });
        row(QStringLiteral("Valor"), QStringLiteral("Parecido"), { "2" });
        row(QStringLiteral("Id Atendimento"), QStringLiteral("Igual"), { "3" });
        QCOMPARE(model.GetFilter(), QStringLiteral("((ATD.ID_ATENDIMENTO = 3))"));
        QCOMPARE(errors, QStringList{ QStringLiteral("Campo Sumiu não encontrado na Lista de Campos do Filtro !") });
        QCOMPARE(warnings.size(), 1);
    }

    void buildingFilterEvent()
    {
        // The hook receives the expression, operator and value by reference and may rewrite each
        // before they are joined. The field pointer is null here, so a handler must not use it
        // unchecked.
        model.setOnBuildingFilter([](const Field *field, QString &expr, QString &op, QString &value) {
            QVERIFY(!field);
            expr = QStringLiteral("UPPER(") + expr + u')';
            if (op == u"=")
                value = value.toUpper();
        });
        TFilterControl &r = row(QStringLiteral("Razão Social"), QStringLiteral("Igual"), { "acme" });
        QCOMPARE(model.GetFilter(), QStringLiteral("((UPPER(RAZAO_SOCIAL) = 'ACME'))"));
        setRowValues(r, { "" });
        // Once the value is empty the row becomes a test for NULL, and the column appears without
        // UPPER: the hook's change does not reach this form.
        QCOMPARE(model.GetFilter(), QStringLiteral("((RAZAO_SOCIAL IS NULL))"));
    }

    // A virtual field is compared inside a subselect. Its lines are joined with line breaks, and
    // the :TEXT marker is replaced by the row's ordinary comparison in parentheses.
    void virtualField()
    {
        TFieldFilter f = fieldRecord(QStringLiteral("Produto"), QStringLiteral("PRODUTO"),
                                     QStringLiteral("PI.CD_PRODUTO"), ftString);
        f.FieldVirtual = true;
        // The parenthesis opened after EXISTS is closed by the last line of the list, behind the
        // marker, so the lines only form valid SQL together.
        f.SubSelect = { QStringLiteral("EXISTS (SELECT 1 FROM PEDIDO_ITEM PI WHERE PI.ID_PEDIDO = P.ID_PEDIDO"),
                        QStringLiteral("AND :TEXT)") };
        model.fieldsFilter().append(f);
        // The value itself contains the marker in lower case. It must come through unchanged, so
        // inserted text may not be searched for the marker again.
        TFilterControl &r = row(QStringLiteral("Produto"), QStringLiteral("Igual"), { "X:text" });
        QCOMPARE(model.BuildConditionSQL(r),
                 QStringLiteral("\r\nEXISTS (SELECT 1 FROM PEDIDO_ITEM PI WHERE PI.ID_PEDIDO = P.ID_PEDIDO"
                                "\r\nAND (PI.CD_PRODUTO = 'X:text'))"));
        setRowValues(r, { "" });
        // An empty value in a virtual row raises an exception instead of a warning or a NULL test.
        // It is caught by hand because the message is compared as well; QFAIL ends the test if
        // nothing is thrown.
        try {
            model.GetFilter();
            QFAIL("no error for a virtual row without value");
        } catch (const Exception &e) {
            QCOMPARE(e.message(), QStringLiteral("Informe o(s) valor(es) para o campo Produto do filtro."));
        }
    }

    void comparisonMenuByClass_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<int>("count");
        // The counts follow from the 20 comparisons in the logic list. Dates lose 3 text
        // comparisons, leaving 17; texts lose the range and these 7 periods, leaving 12; numbers
        // lose 3 and 7, leaving 10.
        const QStringList periods{ "Último Ano",  "Último Mês",  "Última Semana", "Mês Atual",
                                   "Próximo Ano", "Próximo Mês", "Próxima Semana" };
        QTest::newRow("date") << "Data" << QStringList{ "Iniciado com", "Contém", "Terminado com" } << 17;
        QTest::newRow("text") << "Razão Social" << (QStringList{ "Entre" } + periods) << 12;
        QTest::newRow("fixed char is text") << "Código" << (QStringList{ "Entre" } + periods) << 12;
        QTest::newRow("number") << "Valor" << (QStringList{ "Iniciado com", "Contém", "Terminado com" } + periods)
                                << 10;
    }

    void comparisonMenuByClass()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, missing);
        const QStringList menu = model.LogicMenuFor(field);
        // Checked one by one so that a failure names the caption. The count then shows that
        // nothing else is absent.
        for (const QString &caption : missing)
            QVERIFY2(!menu.contains(caption), qPrintable(caption));
        QTEST(int(menu.size()), "count");
        QCOMPARE(menu.first(), QStringLiteral("Igual"));
    }

    void lookups()
    {
        model.setFormsSearchSystem(
            { { QStringLiteral("FClientes"), QStringLiteral("12"), QStringLiteral("Clientes") } });
        model.setFormsSearchListValues({ { QStringLiteral("UF"), QStringLiteral("x1"), QString() } });
        // The form is found by its caption, the third part of the record, and not by its name in
        // the first. The number returned is the second part, read as an integer.
        QCOMPARE(model.GetIDSearchSystem(QStringLiteral("Clientes")), 12);
        QCOMPARE(model.GetIDSearchSystem(QStringLiteral("FClientes")), -1);
        // An ID that is not a number gives the same -1 as a name that is not in the list.
        QCOMPARE(model.GetIDListValues(QStringLiteral("UF")), -1);
        QCOMPARE(model.GetIDListValues(QStringLiteral("Nada")), -1);
        // The lookup of comparison keys ignores case, while the lookup of connective keys below
        // finds nothing for a lower-case e.
        QCOMPARE(model.GetLogicKey(QStringLiteral("última semana")), QStringLiteral("Last Week"));
        QCOMPARE(model.GetOperKey(QStringLiteral("e")), QString());

        TQNStringList list;
        // A line holds a name and a value split by a bar. A line without a bar has no name, and
        // the whole of it reads as the value.
        list.setLines({ QStringLiteral("AND|E"), QStringLiteral("plain") });
        QCOMPARE(list.GetValueFromIndex(1), QStringLiteral("plain"));
        QCOMPARE(list.GetValueFromIndex(-1), QString());
        // Neither call may change the list: an empty value is ignored, and so is a new value for a
        // line without a name.
        list.SetValueFromIndex(0, QString());
        list.SetValueFromIndex(1, QStringLiteral("x"));
        QCOMPARE(list.lines(), (QStringList{ QStringLiteral("AND|E"), QStringLiteral("plain") }));
        QCOMPARE(list.GetIndexOfName(QStringLiteral("and")), 0);
        QCOMPARE(list.GetIndexOfName(QStringLiteral("plain")), -1);

        // Two records with one label: the first wins.
        model.fieldsFilter().append(
            fieldRecord(QStringLiteral("Valor"), QStringLiteral("OUTRO"), QStringLiteral("OUTRO"), ftInteger));
        QCOMPARE(model.FindFieldFilterByLabel(QStringLiteral("Valor"))->FieldName, QStringLiteral("VL"));
    }
};

// The model works without a window system, so a core application is enough. The moc include below
// is needed because a class with Q_OBJECT is defined in this source.
QTEST_GUILESS_MAIN(tst_FilterSql)
#include "tst_filtersql.moc"
