/*
 * Checks how colon parameters get from SQL text into a search command and on to storage. Names are
 * parsed out of the text, merged with the parameters a command already has, filled from stored
 * definitions, given environment values and pruned once the text no longer uses them. The last
 * test writes field and parameter lists to component values and reads them back. Each test builds
 * its own lists, so no state passes from one to the next. Where a message box would appear, a
 * scoped handler records its text and answers OK.
 */
#include "platform/Exception.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/runtime/QNSearchDialogTypes.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_QNSearchDialogTypes : public QObject
{
    Q_OBJECT

private slots:
    // A name stops at a space, a closing bracket, a semicolon or a line break, and a colon inside
    // quotes or backticks starts none. The cast in A::INTEGER yields no name either, while a colon
    // before a double-quoted text takes that whole text, space included, as one name.
    void parseSQLParamNames_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("ends at delimiters")
            << u"WHERE A = :a AND B IN (:Lista) OR C=:c;"_s << QStringList({ u"a"_s, u"Lista"_s, u"c"_s });
        QTest::newRow("comments count") << u"SELECT 1 -- :X\r\nFROM T WHERE Y = :Y"_s
                                        << QStringList({ u"X"_s, u"Y"_s });
        QTest::newRow("literals do not") << u"SELECT ':A', \":B\", `:C` FROM T WHERE D = :D"_s
                                         << QStringList({ u"D"_s });
        QTest::newRow("double colon") << u"SELECT A::INTEGER, :B FROM T"_s << QStringList({ u"B"_s });
        QTest::newRow("quoted name") << u"WHERE A = :\"Meu Nome\" AND B = :b"_s
                                     << QStringList({ u"Meu Nome"_s, u"b"_s });
        // Repeats are found without regard to case, so :X is dropped after :x and the list keeps
        // the spelling met first.
        QTest::newRow("once, first spelling") << u":x, :X, :y"_s << QStringList({ u"x"_s, u"y"_s });
        QTest::newRow("at the end") << u"WHERE A = :END"_s << QStringList({ u"END"_s });
    }
    void parseSQLParamNames()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QCOMPARE(ParseSQLParamNames(sql), names);
    }

    // Setting the text rebuilds the list in the order of the new SQL. B hands its Date type on to
    // :b, which brings its own spelling; A goes together with its 5, and C has no predecessor, so
    // it starts null.
    void parsingKeepsValuesByName()
    {
        TSearchCommand command;
        command.setCommandText(u"WHERE A = :A AND B = :B"_s);
        command.params.findParam(u"a")->value = 5;
        command.params.findParam(u"B")->dataType = TSearchParamType::Date;
        command.setCommandText(u"WHERE B = :b AND C = :C"_s);
        QCOMPARE(command.params.size(), 2);
        QCOMPARE(command.params.at(0).name, u"b"_s);
        QCOMPARE(command.params.at(0).dataType, TSearchParamType::Date);
        QVERIFY(command.params.at(1).isNull());
    }

    // The colon of ":X" is ignored in the match, so the existing X changes its type and the other
    // three are appended, four in all. The cast value 9 ends up as WideString, and an unknown
    // caption likewise falls back to ptsString.
    void assignSearchParams()
    {
        TSearchParams params;
        params.append(TSearchParam{ u"X"_s, TSearchParamType::WideString, true, u"antes"_s });
        AssignSearchParams(params,
                           { { u":X"_s, ptsInteger, QString() },
                             { u"DATA"_s, ptsDate, u"15/03/2024"_s },
                             { u"IDS"_s, ptsSubst, u"1,2"_s },
                             { u"Z"_s, TParamTypeSearchSQL(9), u"z"_s } });
        QCOMPARE(params.size(), 4);
        QCOMPARE(params.at(0).dataType, TSearchParamType::Integer);
        QCOMPARE(params.at(0).value, QVariant(u"antes"_s)); // an empty stored value keeps it
        QCOMPARE(params.at(1).dataType, TSearchParamType::Date);
        QCOMPARE(params.at(1).value, QVariant(u"15/03/2024"_s));
        QCOMPARE(params.at(2).dataType, TSearchParamType::Variant);
        QCOMPARE(params.at(3).dataType, TSearchParamType::WideString);
        QCOMPARE(ParamTypeSearchCaption(ptsSubst), u"Substituição"_s);
        QCOMPARE(ParamTypeSearchFromCaption(u"Num.Inteiros"_s), ptsInteger);
        QCOMPARE(ParamTypeSearchFromCaption(u"Outro"_s), ptsString);
    }

    void replaceVarsSystem()
    {
        TSearchParams params;
        params.append(TSearchParam{ u"F"_s, TSearchParamType::WideString, true, u"$FILIAL"_s });
        params.append(TSearchParam{ u"E"_s, TSearchParamType::WideString, true, u"$EMPRESA"_s });
        params.append(TSearchParam{ u"P"_s, TSearchParamType::WideString, true, u"R$ 10"_s });
        params.append(TSearchParam{ u"N"_s, TSearchParamType::Integer, true, QVariant() });
        QStringList seen;
        // The handler takes name and value by reference and answers by changing the value. For
        // $FILIAL and $EMPRESA the value arrives empty, so an unanswered one ends as an empty
        // text; "R$ 10" arrives as its own value and therefore survives unanswered. N is null and
        // is not offered to the handler.
        const bool answer = ReplaceVarsSystem(params, [&](QObject *sender, QString &name, QVariant &value) {
            QVERIFY(!sender);
            seen << name + u'=' + value.toString();
            if (name == u"$FILIAL")
                value = 7;
        });
        // The result is false even though $FILIAL was replaced by 7, so it does not tell whether a
        // value changed.
        QVERIFY(!answer);
        QCOMPARE(seen, QStringList({ u"$FILIAL="_s, u"$EMPRESA="_s, u"R$ 10=R$ 10"_s }));
        QCOMPARE(params.at(0).value, QVariant(7));
        QCOMPARE(params.at(1).value, QVariant(QString())); // nobody answered
        QCOMPARE(params.at(2).value, QVariant(u"R$ 10"_s));
        QVERIFY(params.at(3).isNull());

        QStringList messages;
        QNMessageDlg::ScopedHandler answers([&](const QNMessageDlg::MessageRequest &request) {
            messages << request.text;
            return int(QNMessageDlg::mrOk);
        });
        // An exception from the handler does not reach the caller. It becomes a message with a
        // fixed prefix, and one message is expected for the whole list, not one for each
        // parameter.
        ReplaceVarsSystem(params, [](QObject *, QString &, QVariant &) { throw Exception(u"falhou"_s); });
        QCOMPARE(messages, QStringList(u"Erro atribuindo variáveis de Ambiente -> falhou"_s));
    }

    void removeUnusedParams()
    {
        TSearchCommand command;
        // The text is assigned to the member directly, because setCommandText would rebuild the
        // parameters from it and leave nothing to remove.
        command.commandText = u"SELECT * FROM T WHERE A = :A"_s;
        for (const TSearchParam &param :
             { TSearchParam{ u"A"_s }, TSearchParam{ u"B"_s }, TSearchParam{ u"S"_s, TSearchParamType::Variant },
               TSearchParam{ u"a"_s }, TSearchParam{ u"Q"_s } })
            command.params.append(param);
        // B and Q are absent from the text and go, and the second "a" goes as a repeat of A. S is
        // absent too but stays because its type is Variant, the type given to substitution
        // parameters. "a" and Q are neighbours, so a removal must not make the loop skip the next
        // entry.
        RemoveUnusedParams(command);
        QCOMPARE(command.params.size(), 2);
        QCOMPARE(command.params.at(0).name, u"A"_s);
        QCOMPARE(command.params.at(1).name, u"S"_s);
        RemoveUnusedParams(command);
        QCOMPARE(command.params.size(), 2);
    }

    void listsAsComponentText()
    {
        TFieldsSearchSQL fields(2);
        fields[0].FieldSearchName = u"ID"_s;
        fields[0].FieldSearchType = ftInteger;
        // An empty caption does not survive the round trip: reading gives the default text
        // instead. That is why this field is checked member by member, while the second one, with
        // no emptied text, can be compared whole.
        fields[0].FieldSearchCaption = QString();
        fields[1].FieldSearchName = u"SELECTED"_s;
        fields[1].FieldSearchDefaultSort = true;
        fields[1].FieldSearchMask = u"###,##0.00"_s;
        const ComponentValue storedFields = SearchDialogText::FieldsToValue(fields);
        const TFieldsSearchSQL readFields = SearchDialogText::FieldsFromValue(&storedFields);
        QCOMPARE(readFields.size(), 2);
        QCOMPARE(readFields.at(0).FieldSearchCaption, u"FieldSearchCaption"_s); // empty texts are not stored
        QCOMPARE(readFields.at(0).FieldSearchType, ftInteger);
        QCOMPARE(readFields.at(1), fields.at(1));

        const TParamsSearchSQL params{ { u":ID"_s, ptsSubst, u"1,2"_s }, { u"D"_s, ptsDate, QString() } };
        const ComponentValue stored = SearchDialogText::ParamsToValue(params);
        QCOMPARE(SearchDialogText::ParamsFromValue(&stored), params);
    }
};

QTEST_MAIN(tst_QNSearchDialogTypes)
#include "tst_qnsearchdialogtypes.moc"
