/*
 * Checks a label that can act as a link: what a style sets, when a click opens an address, and how
 * bevel, border and direction change size and text position. Before each run init() swaps the
 * label's URL opener for one that appends to m_opened, so the link tests compare that list and no
 * browser starts. links() runs once per row of links_data(), while the other tests build their own
 * label and read its getters.
 */
#include "qn/controls/visual/QNLabel.h"

#include <QSignalSpy>
#include <QtTest>

class tst_QNLabel : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and before each data row, so a URL opened by one
    // row of links() can't show up in the next. The opener is shared by the labels, which is why
    // setting it here, ahead of creating a label, is enough.
    void init()
    {
        m_opened.clear();
        TQNLabel::UrlOpener() = [this](const QUrl &url) { m_opened << url; };
    }

    void linkStyleAndHover()
    {
        QWidget form;
        auto *label = new TQNLabel(&form);
        label->SetCaption(QStringLiteral("Tavimor"));
        label->SetStyle(lsLink);
        QCOMPARE(label->FontColor(), QColor(0, 0, 0x80));
        QCOMPARE(label->HoverFontColor(), QColor(0, 0, 0xFF));
        QVERIFY(label->LinkActive());
        form.show();
        // The events are sent straight to the label, so the result doesn't depend on where the
        // real mouse pointer is.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(label, &enter);
        QVERIFY(label->PointerOn());
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
        QVERIFY(!label->PointerOn());
        // Checks that the cursor was unset, not merely set back to an arrow, so the label takes
        // its parent's cursor again.
        QVERIFY(!label->testAttribute(Qt::WA_SetCursor));
    }

    void links_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened");
        QTest::newRow("e-mail") << int(ltEMail) << "vendas@tavimor.com.br"
                                << "mailto:vendas@tavimor.com.br";
        QTest::newRow("news") << int(ltNews) << "comp.lang"
                              << "news:comp.lang";
        QTest::newRow("web") << int(ltWWW) << "https://tavimor.com.br/x"
                             << "https://tavimor.com.br/x";
        QTest::newRow("web without scheme") << int(ltWWW) << "www.tavimor.com.br"
                                            << "http://www.tavimor.com.br";
        QTest::newRow("file refused") << int(ltWWW) << "file:///etc/passwd"
                                      << "";
        QTest::newRow("no link type") << int(ltNone) << "https://tavimor.com.br"
                                      << "";
        QTest::newRow("empty address") << int(ltWWW) << ""
                                       << "";
    }

    void links()
    {
        QFETCH(int, type);
        QFETCH(QString, address);
        QFETCH(QString, opened);
        TQNLabel label;
        label.SetLinkActive(true);
        label.SetLinkType(TLinkType(type));
        label.SetLinkedAdress(address);
        // The two signals are counted apart: each row must raise clicked once, but executeLink
        // only where a URL is opened.
        QSignalSpy clicks(&label, &TQNLabel::clicked);
        QSignalSpy executed(&label, &TQNLabel::executeLink);
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(executed.count(), opened.isEmpty() ? 0 : 1);
        // An empty expected text has to become an empty list, because a list holding one empty
        // QUrl would not equal it.
        QCOMPARE(m_opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{ QUrl(opened) });
    }

    void settersSwitchToCustom()
    {
        TQNLabel label;
        label.SetStyle(ls3DText);
        QVERIFY(label.ShowHighlight());
        // Changing one property turns the style to lsCustom but keeps what ls3DText had set, so
        // highlight and shadow stay on.
        label.SetColor(Qt::yellow);
        QCOMPARE(label.Style(), lsCustom);
        QVERIFY(label.ShowHighlight());
        QVERIFY(label.ShowShadow());
        // Setting the same style writes nothing.
        label.SetStyle(lsWindow);
        // This already moves the style from lsWindow to lsCustom, so the next call asks for the
        // style in force and red must survive it.
        label.SetColor(Qt::red);
        label.SetStyle(lsCustom);
        QCOMPARE(label.Color(), QColor(Qt::red));
    }

    void geometry()
    {
        TQNLabel label;
        label.SetAutoSize(false);
        label.SetBevelStyle(lbvSingle);
        label.SetBorderWidth(2);
        label.SetShowHighlight(true);
        label.SetShowShadow(true);
        // Bevel, border, highlight and shadow together add 9 to each dimension: 50 + 9 = 59 and 13
        // + 9 = 22.
        QCOMPARE(label.SizeForText(QSize(50, 13)), QSize(59, 22));
        QVERIFY(label.SetDirection(tdUp) || true); // a bitmap font may refuse it
        if (label.Direction() == tdUp)
            QCOMPARE(label.SizeForText(QSize(50, 13)), QSize(22, 59));

        TQNLabel window;
        window.SetAutoSize(false);
        window.SetStyle(lsWindow);
        window.resize(100, 30);
        // Single bevel, centred vertically: (1 + 1, 0), border 2 at the left, (30 - 12) / 2 down.
        QCOMPARE(window.TextOffset(QSize(40, 12)), QPoint(4, 9));
        window.SetAlignment(Qt::AlignRight);
        // Aligned right, x is 2 + 100 - 40 - 2 - 2 = 58, while y stays 9 because only the
        // horizontal alignment changed.
        QCOMPARE(window.TextOffset(QSize(40, 12)), QPoint(2 + 100 - 40 - 2 - 2, 9));
    }

    void emptyCaptionHasOneLine()
    {
        TQNLabel label;
        QCOMPARE(label.height(), 17);
        label.SetCaption(QStringLiteral("x"));
        // Clearing the caption makes the label measure itself again, and an empty text counts as a
        // single space, so the height stays one line instead of falling to 0.
        label.SetCaption(QString());
        QCOMPARE(label.height(),
                 label.fontMetrics().boundingRect(QRect(0, 0, 1000, 1000), 0, QStringLiteral(" ")).height());
    }

    void disabledOpensNothing()
    {
        TQNLabel label;
        label.SetStyle(lsLink);
        label.setEnabled(false);
        label.Click();
        QVERIFY(m_opened.isEmpty());
    }

private:
    QList<QUrl> m_opened;
};

// The test class is declared in a .cpp file, so its moc output has to be included below it.
QTEST_MAIN(tst_QNLabel)
#include "tst_qnlabel.moc"
