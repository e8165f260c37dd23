#pragma once

#include <QObject>

// The security framework's per-form action registrar. Data forms carry one
// (with no security manager); none of its operations is used yet.
class TQNActionForm : public QObject
{
public:
    using QObject::QObject;
};
