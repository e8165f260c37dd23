/*
 * Writes filter trees and filter configurations as text, reads them back into a second model and
 * checks that nothing was lost. buildFilter supplies the common sample tree; both models get the
 * same field records first, since the stored text refers to them. Editor texts are supplied
 * separately by a hook that asks for them by control name, with editorTexts playing the source.
 * The same text is also passed through a blob field and through the compressed column form. The
 * clock is fixed so that control names are created at one and the same instant.
 */
#include "FilterFixture.h"
#include "platform/core/Windows1252.h"

#include "platform/Exception.h"
#include "platform/data/MemTable.h"
#include "qn/utils/QNClock.h"

#include <QHash>
#include <QSet>
#include <QTest>

#include <zlib.h>

// The filter form (the tree as flat records in component text), the
// configuration form and the compressed form kept in the filter store.
class tst_FilterStore : public QObject
{
    Q_OBJECT

    std::optional<QNClock::Fixed> clock;

    // A date range on a timestamp and a text row, with positions and texts.
    static void buildFilter(TQNFilterModel &model)
    {
        TFilterControl &range
            = model.AddCondition(model.MainButton(), QStringLiteral("Início"), QStringLiteral("Entre"));
        setRowValues(range, { QStringLiteral("01/03/2024"), QStringLiteral("10/03/2024") });
        TFilterControl &group = model.AddGroup(model.MainButton());
        TFilterControl &text = model.AddCondition(group, QStringLiteral("Razão Social"), QStringLiteral("Contém"));
        setRowValues(text, { QStringLiteral("ACME") });
        // Unchecked, so the row must survive in the stored text although it adds nothing to the
        // condition.
        text.Component(0)->Checked = false;
        // The index relies on the order in which addServiceCallFields adds its records: it must
        // hit the Região record. This and the search list are set before that row is added, so
        // that its editor can take up the search with ID 42.
        model.fieldsFilter()[7].SearchDataName = QStringLiteral("Regioes");
        model.setFormsSearchData({ { QStringLiteral("Regioes"), QStringLiteral("42"), QStringLiteral("Regiões") } });
        setRowValues(model.AddCondition(group, QStringLiteral("Região"), QStringLiteral("Igual")),
                     { QStringLiteral("3") });
        model.SetGroupConnective(group, QStringLiteral("OU NÃO"));
        int top = 10;
        // Gives each control below the root a position of its own, so that a mixed-up record shows
        // in the comparison. Top runs 10, 17, 24 and Left, halved in integers, 5, 8, 12. The
        // lambda is a std::function because it calls itself.
        std::function<void(TFilterControl &)> place = [&](TFilterControl &node) {
            for (const auto &c : node.Components) {
                c->Top = top;
                c->Left = top / 2;
                c->Width = 80;
                c->Height = 21;
                top += 7;
                place(*c);
            }
        };
        place(model.MainButton());
    }

    // Editor texts as the registry would remember them, by editor name.
    static QHash<QString, QString> editorTexts(const TFilterControl &node)
    {
        // The map is keyed by control name, so names must be unique in the tree; a duplicate would
        // overwrite the earlier text.
        QHash<QString, QString> texts;
        for (const auto &c : node.Components) {
            // A date editor keeps its value as a date, so it is formatted the way it was typed,
            // such as 01/03/2024. Labels and check marks are passed over.
            if (c->IsValueEditor())
                texts.insert(c->Name,
                             c->Class == TFilterControlClass::DateEdit ? c->Date.toString(QStringLiteral("dd/MM/yyyy"))
                                                                       : c->Text);
            texts.insert(editorTexts(*c));
        }
        return texts;
    }

    // Unpacks a bare zlib stream and returns an empty array if it is damaged or its content
    // exceeds the buffer of 1 MiB. Qt's qUncompress would not do, as it expects four length bytes
    // ahead of the stream.
    static QByteArray inflate(const QByteArray &stream)
    {
        QByteArray out(1 << 20, '\0');
        // Goes in as the capacity of the buffer and comes back as the number of bytes written, to
        // which the result is then cut.
        uLongf size = uLongf(out.size());
        if (uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                       reinterpret_cast<const Bytef *>(stream.constData()), uLong(stream.size()))
            != Z_OK)
            return {};
        out.truncate(qsizetype(size));
        return out;
    }

private slots:
    void initTestCase() { clock.emplace(QDateTime(QDate(2024, 3, 15), QTime(10, 30))); }

    // Saves the sample tree, restores it elsewhere and compares three views of it: the text
    // written again, the flat records and the generated condition.
    void filterFormRoundTrip()
    {
        TQNFilterModel saved;
        addServiceCallFields(saved);
        buildFilter(saved);
        const QString text = saved.GetFilterObjectStr();
        QVERIFY(text.startsWith(QStringLiteral("object MainButton: TcxButtonFilter\r\n")));
        // Comparisons and connectives are written as keys and not as the captions on screen, so
        // the text does not depend on a panel's wording.
        QVERIFY(text.contains(QStringLiteral("ComponentCaption = 'Between'")));
        QVERIFY(text.contains(QStringLiteral("ComponentCaption = 'OR NOT'")));

        // Value editors numbered in depth-first order.
        QList<int> ids;
        // Picks the value editors by class name. The static text shares their prefix but takes no
        // input, so it has to be excluded.
        for (const TListCondition &r : saved.listConditions())
            if (r.ComponentClassName.startsWith(QStringLiteral("TQN"))
                && r.ComponentClassName != QStringLiteral("TQNStaticText"))
                ids << r.ComponentTagID;
        // The four editors are the two dates, the text and the Região search. The record count
        // below comes to 20: 1 for the root's connective label, 7 for the range row, 2 for the
        // group and its label, and 5 for each row with one editor.
        QCOMPARE(ids, (QList<int>{ 0, 1, 2, 3 }));
        // The month buttons are not records; the root has none of its own.
        QCOMPARE(saved.listConditions().size(), 1 + (1 + 3 + 3) + (1 + 1) + (1 + 3 + 1) + (1 + 3 + 1));

        const QHash<QString, QString> remembered = editorTexts(saved.MainButton());
        TQNFilterModel restored;
        addServiceCallFields(restored);
        // Must be set before loading, because the editors are filled while the tree is rebuilt.
        restored.setOnReadEditorText([&](const QString &name) { return remembered.value(name); });
        QVERIFY(restored.LoadFilterFromStr(text));
        const TListConditions first = saved.listConditions();
        QCOMPARE(restored.GetFilterObjectStr(), text);
        QCOMPARE(restored.listConditions(), first);
        QCOMPARE(restored.GetFilter(), saved.GetFilter());
        // Compared with a literal too, since two equally wrong models would still agree with each
        // other. The unchecked Razão Social row is absent, and the group's OR NOT puts a NOT
        // before its one remaining row.
        QCOMPARE(restored.GetFilter(),
                 QStringLiteral("(ATD.DH_INICIO BETWEEN '2024-03-01' AND '2024-03-10 23:59:59.9999' "
                                "AND (NOT ((ID_REGIAO = 3))))"));
        // The last record is the editor of the Região row, the final control in depth-first order.
        const TFilterControl *search = restored.FindTreeComponent(saved.listConditions().last().ComponentName);
        // The restored model was never given the Regioes search list, so the ID 42 can only have
        // come from the stored text.
        QCOMPARE(search->SearchProperties.SearchID, 42);
        QCOMPARE(search->SearchProperties.FieldTypeEditor, tfeFormSearchData);
        QCOMPARE(search->ButtonWidth, 18);

        // Controls added after a restore (same clock) get names of their own.
        restored.AddCondition(restored.MainButton(), QStringLiteral("Valor"), QStringLiteral("Entre"));
        // The set drops repeated names, so its size equals that of the list only if no two
        // controls share a name.
        QStringList names;
        std::function<void(const TFilterControl &)> collect = [&](const TFilterControl &node) {
            for (const auto &c : node.Components) {
                names << c->Name;
                collect(*c);
            }
        };
        collect(restored.MainButton());
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        // The three children of the second date are not stored as records, so loading has to
        // create them again with the editor.
        const TFilterControl *second = restored.MainButton().ChildButtons().at(0)->Component(5);
        QCOMPARE(second->Tag, FilterTags::SecondDate);
        QCOMPARE(second->Components.size(), std::size_t(3));
    }

    // Passes the filter through a blob field of an in-memory table instead of a string.
    void blobField()
    {
        MemTable table;
        // The field must be defined before the table is created, and a record appended before the
        // blob can take a value.
        table.fieldDefs().add(QStringLiteral("OBJETO_FILTRO"), FieldType::Blob);
        table.createTable();
        table.open();
        table.append();
        Field &blob = table.fieldByName(u"OBJETO_FILTRO");

        TQNFilterModel saved;
        addServiceCallFields(saved);
        buildFilter(saved);
        QString debugged;
        // The debug hook receives the text that is being stored, which makes it comparable without
        // reading the blob directly.
        saved.setOnDebug([&](const QString &log) { debugged = log; });
        saved.SaveFilterToBlobField(blob);
        QCOMPARE(debugged, saved.GetFilterObjectStr());

        TQNFilterModel restored;
        addServiceCallFields(restored);
        QVERIFY(restored.LoadFilterFromBlobField(blob));
        QCOMPARE(restored.GetFilterObjectStr(), debugged);
    }

    // Loading looks up each stored key and shows the caption the reading model has for it: Between
    // appears as Entre as datas. The renaming must therefore happen before the text is loaded.
    void keysSurviveRenamedCaptions()
    {
        TQNFilterModel saved;
        addServiceCallFields(saved);
        buildFilter(saved);
        // With the flat records emptied first, the text has to be built from the tree and not from
        // an earlier list.
        saved.setListConditions({});
        const QString text = saved.GetFilterObjectStr();

        TQNFilterModel restored;
        addServiceCallFields(restored);
        restored.SetOperatorCaption(QStringLiteral("OR NOT"), QStringLiteral("Ou não"));
        restored.SetLogicCaption(QStringLiteral("Between"), QStringLiteral("Entre as datas"));
        QVERIFY(restored.LoadFilterFromStr(text));
        TFilterControl *range = restored.MainButton().ChildButtons().at(0);
        QCOMPARE(range->Component(2)->Caption, QStringLiteral("Entre as datas"));
        TFilterControl *group = restored.MainButton().ChildButtons().at(1);
        QCOMPARE(restored.GetGroupOperator(*group), QStringLiteral("OR NOT"));

        // A text written with captions of other panels: known captions stay,
        // an unknown connective reads as AND.
        QString foreign = text;
        foreign.replace(QStringLiteral("ComponentCaption = 'OR NOT'"), QStringLiteral("ComponentCaption = 'OU-NAO'"));
        foreign.replace(QStringLiteral("ComponentCaption = 'Between'"), QStringLiteral("ComponentCaption = 'Entre'"));
        TQNFilterModel other;
        addServiceCallFields(other);
        QVERIFY(other.LoadFilterFromStr(foreign));
        QCOMPARE(other.GetGroupOperator(*other.MainButton().ChildButtons().at(1)), QStringLiteral("AND"));
        QCOMPARE(other.MainButton().ChildButtons().at(0)->Component(2)->Caption, QStringLiteral("Entre"));
    }

    // Covers the two ways loading can fail. An unresolved field returns false with a message,
    // while text that cannot be parsed throws, so a caller has to handle both.
    void missingFieldFailsToLoad()
    {
        TQNFilterModel saved;
        addServiceCallFields(saved);
        buildFilter(saved);
        const QString text = saved.GetFilterObjectStr();

        TQNFilterModel restored;
        addServiceCallFields(restored);
        // Removes the record that the row inside the group refers to; the range row ahead of it
        // could still be resolved.
        restored.fieldsFilter().removeIf(
            [](const TFieldFilter &f) { return f.FieldName == QStringLiteral("RAZAO_SOCIAL"); });
        QStringList errors;
        restored.setOnMessage([&](TQNFilterModel::TMessageKind, const QString &t) { errors << t; });
        QVERIFY(!restored.LoadFilterFromStr(text));
        QCOMPARE(errors, QStringList{ QStringLiteral("Ocorreu um erro carregando o filtro !") });
        // No half-loaded tree may remain: even the resolvable range row is gone, and the root
        // keeps only its connective label.
        QCOMPARE(restored.MainButton().Components.size(), std::size_t(1));
        QCOMPARE(restored.MainButton().Component(0)->Tag, FilterTags::ConnectiveLabel);
        QCOMPARE(restored.GetFilter(), QStringLiteral("1=1"));

        // An empty text counts as a filter without rows and loads successfully.
        QVERIFY(restored.LoadFilterFromStr(QString()));
        // The property line lacks its equals sign, so reading stops with an exception.
        QVERIFY_THROWS_EXCEPTION(
            Exception, restored.LoadFilterFromStr(QStringLiteral("object X: TcxButtonFilter\r\n  Tag 1\r\n")));
    }

    // The configuration holds the field records and the three search lists, not the tree. The
    // changed records include a subselect of several lines and a mask with punctuation, which test
    // the quoting of strings.
    void configFormRoundTrip()
    {
        TQNFilterModel saved;
        addServiceCallFields(saved);
        saved.fieldsFilter()[1].SubSelect = { QStringLiteral("EXISTS (SELECT 1"), QStringLiteral("WHERE :TEXT)") };
        saved.fieldsFilter()[1].FieldVirtual = true;
        saved.fieldsFilter()[2].ViewInSort = false;
        saved.fieldsFilter()[2].EditMask = QStringLiteral("!99/99/9999;1;_");
        saved.setFormsSearchSystem(
            { { QStringLiteral("FClientes"), QStringLiteral("3"), QStringLiteral("Clientes") } });
        saved.setFormsSearchData(
            { { QStringLiteral("Produtos"), QStringLiteral("4"), QStringLiteral("Produtos ativos") } });
        saved.setFormsSearchListValues({ { QStringLiteral("UF"), QStringLiteral("5"), QString() } });
        const QString text = saved.GetConfigFilterObjectStr();
        QVERIFY(text.startsWith(QStringLiteral("object TConfigFilter")));

        TQNFilterModel restored;
        addServiceCallFields(restored);
        // Gives the target a tree, a changed field record and a search list of its own. The
        // comparisons below then show that loading replaces these instead of merging them.
        buildFilter(restored);
        restored.LoadConfigFilterFromStr(text);
        QCOMPARE(restored.fieldsFilter(), saved.fieldsFilter());
        QCOMPARE(restored.formsSearchSystem(), saved.formsSearchSystem());
        QCOMPARE(restored.formsSearchData(), saved.formsSearchData());
        QCOMPARE(restored.formsSearchListValues(), saved.formsSearchListValues());
        // The old rows were built on the replaced field records, so loading a configuration
        // empties the tree.
        QCOMPARE(restored.CountChildButtons(restored.MainButton()), 0);
    }

    void compressedColumnText()
    {
        TQNFilterModel model;
        addServiceCallFields(model);
        buildFilter(model);
        const QString text = model.GetFilterObjectStr();
        const QString column = QNFilterStoredText::ToColumn(text);
        // The readable keyword must be gone, which shows that the text was really packed.
        QVERIFY(!column.contains(QStringLiteral("object")));
        // The column's bytes are a plain zlib stream of the text.
        const QByteArray plain = inflate(Windows1252::encode(column, QString()));
        QVERIFY(plain.startsWith("object MainButton"));
        QCOMPARE(QString::fromLatin1(plain), text);
        // Reading has to tell both forms apart by itself: packed text is unpacked, and text that
        // is already plain is returned unchanged.
        QCOMPARE(QNFilterStoredText::FromColumn(column), text);
        // Texts kept plain still read; empty stays empty.
        QCOMPARE(QNFilterStoredText::FromColumn(text), text);
        QCOMPARE(QNFilterStoredText::FromColumn(QString()), QString());
    }
};

QTEST_GUILESS_MAIN(tst_FilterStore)
#include "tst_filterstore.moc"
