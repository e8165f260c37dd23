/*
 * Checks a database grid's column lines, header titles, default look, column stretching and cell
 * colours. A column is described by one tab-separated line holding field name, width, title, a T/F
 * flag and a group, and the grid takes its model columns from those lines. The _data slots supply
 * the rows for the slots they are named after. Where data is needed, the table is created first,
 * then the source, then the grid, so destruction runs in reverse and the grid goes before the data
 * it points at.
 */
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "qn/controls/grids/QNDBGrid.h"
#include "support/DataSetFixtures.h"

#include <QHeaderView>
#include <QTest>

class tst_QNDBGrid : public QObject
{
    Q_OBJECT

private slots:
    void titleUpperCase_data();
    void titleUpperCase();
    void titleUpperCaseProperty();
    void defaults();
    void resizeColumns_data();
    void resizeColumns();
    void cellColors();
};

// A missing or empty flag becomes F, and an empty group is cut off. The F also holds the fourth
// place open: without it the G of the third row would move up and be read as the flag.
void tst_QNDBGrid::titleUpperCase_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no flag, no group") << QStringLiteral("CAMPO\t10\tNº peças")
                                       << QStringLiteral("CAMPO\t10\tNº PEÇAS\tF");
    QTest::newRow("flag and group kept") << QStringLiteral("VL\t8\tValor líquido\tT\tTotais")
                                         << QStringLiteral("VL\t8\tVALOR LÍQUIDO\tT\tTotais");
    QTest::newRow("empty flag before a group")
        << QStringLiteral("A\t5\tação\t\tG") << QStringLiteral("A\t5\tAÇÃO\tF\tG");
    QTest::newRow("empty group dropped") << QStringLiteral("A\t5\tx\tF\t") << QStringLiteral("A\t5\tX\tF");
}

void tst_QNDBGrid::titleUpperCase()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(TitleUpperCaseLine(line), expected);
}

void tst_QNDBGrid::titleUpperCaseProperty()
{
    auto table = namesTable({ QStringLiteral("Ana") });
    DataSource source(table.get());
    TQNDBGrid grid;
    grid.setDataSource(&source);
    grid.setSelected({ QStringLiteral("NAME\t10\tNº peças") });
    grid.setTitleUpperCase(false);
    QCOMPARE(grid.selected().first(), QStringLiteral("NAME\t10\tNº peças"));
    // Switching the property on rewrites the line already stored, so the F is appended along with
    // the capitals, and the header follows without another setSelected call.
    grid.setTitleUpperCase(true);
    QCOMPARE(grid.selected().first(), QStringLiteral("NAME\t10\tNº PEÇAS\tF"));
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nº PEÇAS"));
    QCOMPARE(grid.model()->columnCount(), 1);
}

void tst_QNDBGrid::defaults()
{
    TQNDBGrid grid;
    // Compared for equality, so an extra option fails as well as a missing one.
    QCOMPARE(grid.options(),
             TDBGridOptions(dgTitles | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgConfirmDelete
                            | dgCancelOnExit | dgWordWrap));
    QCOMPARE(grid.font().family(), QStringLiteral("Courier New"));
    QCOMPARE(grid.font().pointSize(), 9);
    QCOMPARE(grid.activeRecordColor(), QColor(66, 166, 236));
    QCOMPARE(grid.horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
    QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers); // no dgEditing
}

void tst_QNDBGrid::resizeColumns_data()
{
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<bool>("proportional");
    // The sections total 80 + 120 = 200 and stretch only if that is below the grid width less 20:
    // 221 leaves 201 and stretches, 220 leaves exactly 200 and does not.
    QTest::newRow("narrower columns") << 221 << true;
    QTest::newRow("exactly width - 20") << 220 << false;
    QTest::newRow("wider columns") << 150 << false;
}

void tst_QNDBGrid::resizeColumns()
{
    QFETCH(int, gridWidth);
    QFETCH(bool, proportional);
    auto table = namesTable({ QStringLiteral("Ana") });
    DataSource source(table.get());
    TQNDBGrid grid;
    grid.setDataSource(&source);
    grid.setSelected({ QStringLiteral("ID\t5\tId"), QStringLiteral("NAME\t10\tNome") });
    // Must follow setSelected, since a section exists only once the model has its column.
    grid.horizontalHeader()->resizeSection(0, 80);
    grid.horizontalHeader()->resizeSection(1, 120);
    grid.resize(gridWidth, 100);
    grid.ResizeColumns();
    QCOMPARE(grid.options().testFlag(dgProportionalColResize), proportional);
    QCOMPARE(grid.options().testFlag(dgColLinesDisableFixed), proportional);
    QCOMPARE(grid.horizontalHeader()->sectionResizeMode(0) == QHeaderView::Stretch, proportional);
}

void tst_QNDBGrid::cellColors()
{
    auto table = namesTable({ QStringLiteral("Ana") });
    DataSource source(table.get());
    TQNDBGrid grid;
    grid.setDataSource(&source);
    grid.setSelected({ QStringLiteral("ID\t5\tId"), QStringLiteral("NAME\t10\tNome") });
    // Makes NAME the current column; a highlighted cell gets yellow and dark blue there, but white
    // and black in the ID column.
    grid.setCurrentIndex(grid.model()->index(0, 1));
    const Field *id = grid.dataModel()->fieldAt(0);
    const Field *name = grid.dataModel()->fieldAt(1);
    // calcCellColors changes this struct in place, so it is refilled before each further call.
    TQNDBGrid::CellColors colors{ grid.font(), Qt::red, Qt::white };
    grid.calcCellColors(name, true, colors);
    QCOMPARE(colors.brush, QColor(Qt::yellow));
    QCOMPARE(colors.fontColor, QColor(Qt::darkBlue));
    QVERIFY(colors.font.bold());
    colors = { grid.font(), Qt::red, Qt::white };
    grid.calcCellColors(id, true, colors);
    QCOMPARE(colors.brush, QColor(Qt::white)); // the normal highlight brush
    QCOMPARE(colors.fontColor, QColor(Qt::black));
    QVERIFY(colors.font.bold());
    colors = { grid.font(), Qt::red, Qt::white };
    grid.calcCellColors(id, false, colors);
    QCOMPARE(colors.fontColor, QColor(Qt::red));
    QVERIFY(!colors.font.bold());
}

QTEST_MAIN(tst_QNDBGrid)
#include "tst_qndbgrid.moc"
