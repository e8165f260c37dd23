#pragma once

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>
#include <QXmlStreamReader>

// What a Designer form declares read-only, checked against the built form:
// whatever state its data is in, none of those controls takes typing.
namespace DeclaredReadOnly {

// The names of the widgets the .ui file marks read-only ("readOnly", or our
// controls' "ReadOnly", set true).
inline QStringList declared(const QString &uiFile)
{
    QFile file(uiFile);
    if (!file.open(QIODevice::ReadOnly))
        return { QStringLiteral("(%1 not read)").arg(uiFile) };
    QXmlStreamReader xml(&file);
    QStringList widgets; // the open <widget> elements
    QStringList names;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget")) {
            widgets << xml.attributes().value(QLatin1String("name")).toString();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("widget")) {
            widgets.removeLast();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("property") && !widgets.isEmpty()
                   && xml.attributes()
                           .value(QLatin1String("name"))
                           .compare(QLatin1String("readonly"), Qt::CaseInsensitive)
                       == 0) {
            xml.readNextStartElement();
            if (xml.name() == QLatin1String("bool") && xml.readElementText() == QLatin1String("true"))
                names << widgets.constLast();
        }
    }
    return names;
}

// Those of them that take typing in `form` now (enabled and not read-only),
// and any the form lacks; empty when the form keeps its word.
inline QStringList typable(const QWidget &form, const QString &uiFile)
{
    QStringList found;
    for (const QString &name : declared(uiFile)) {
        const auto *control = form.findChild<const QWidget *>(name);
        if (!control) {
            found << name + QStringLiteral(" (missing)");
            continue;
        }
        bool readOnly = true;
        if (const auto *edit = qobject_cast<const QLineEdit *>(control))
            readOnly = edit->isReadOnly();
        else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(control))
            readOnly = plain->isReadOnly();
        else if (const auto *text = qobject_cast<const QTextEdit *>(control))
            readOnly = text->isReadOnly();
        if (!readOnly && control->isEnabled())
            found << name;
    }
    return found;
}

// The shown line edits under `page` that take typing or look as if they did
// (not the window's colour behind their text); empty when all are read-only
// and look so.
inline QStringList notLookingReadOnly(const QWidget &page)
{
    QStringList found;
    for (QLineEdit *edit : page.findChildren<QLineEdit *>()) {
        if (!edit->isVisible())
            continue;
        const QImage image = edit->grab().toImage();
        if (!edit->isReadOnly()
            || image.pixelColor(image.width() * 3 / 5, 3) != edit->palette().color(QPalette::Window))
            found << edit->objectName();
    }
    return found;
}

} // namespace DeclaredReadOnly
