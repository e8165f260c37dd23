#pragma once

// Checks a Delphi-named Q_PROPERTY against the Qt-style getter it stands for:
// the property exists, the value written changes it, and afterwards both the
// getter and the property answer the value (a READ or WRITE naming the wrong
// member fails here).
#include <QObject>
#include <QTest>
#include <QVariant>

#include <functional>

namespace PropertyCheck {

inline void readWrite(QObject &target, const QByteArray &property, const QVariant &value,
                      const std::function<QVariant()> &getter)
{
    QVERIFY2(target.metaObject()->indexOfProperty(property.constData()) >= 0, "no such property");
    QCOMPARE_NE(target.property(property.constData()), value); // the row must change something
    QVERIFY(target.setProperty(property.constData(), value));
    QCOMPARE(getter(), value);
    QCOMPARE(target.property(property.constData()), value);
}

} // namespace PropertyCheck
