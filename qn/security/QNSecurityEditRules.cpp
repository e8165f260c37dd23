/*
 * Answers the editors' and window's questions from the kind of object or node alone, without
 * touching a widget. Most answers are names: boxes, actions and toolbars are referred to by
 * component name, built from a prefix and the kind's spelling, and the caller finds the widgets.
 * The functions keep no state and need no order of calls. Each table switches over an enum, so a
 * new kind or node has to be added in several of them.
 */
#include "qn/security/QNSecurityEditRules.h"

#include "qn/security/QNSecurityControlModel.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace QNSecurityEditRules {

namespace {

// The spelling becomes part of component names such as actAddTerminal or toolBarUser, so changing
// a string here breaks the match with the widgets that carry those names.
QString kindName(TSecurityKind kind)
{
    switch (kind) {
    case TSecurityKind::Terminal:
        return u"Terminal"_s;
    case TSecurityKind::System:
        return u"System"_s;
    case TSecurityKind::Resource:
        return u"Resource"_s;
    case TSecurityKind::UserAction:
        return u"UserAction"_s;
    case TSecurityKind::AccessTime:
        return u"AccessTime"_s;
    case TSecurityKind::AccessTimeInterval:
        return u"AccessTimeInterval"_s;
    case TSecurityKind::Group:
        return u"Group"_s;
    case TSecurityKind::Profile:
        return u"Profile"_s;
    case TSecurityKind::User:
        return u"User"_s;
    }
    // Reached just for a value outside the enum, as each enumerator returns above. Leaving out a
    // default lets the compiler warn when a new kind is not handled.
    return {};
}

// actAdd<Kind>, actRemove<Kind>, actEdit<Kind> of each kind given.
QStringList addRemoveEdit(std::initializer_list<TSecurityKind> kinds)
{
    // The names come out grouped by kind: System and Resource give actAddSystem, actRemoveSystem,
    // actEditSystem, then the same three for Resource.
    QStringList names;
    for (TSecurityKind kind : kinds)
        names << u"actAdd"_s + kindName(kind) << u"actRemove"_s + kindName(kind) << u"actEdit"_s + kindName(kind);
    return names;
}

// Leaves out the add action on purpose of its callers: where no object of the kind has the focus
// there is nothing to remove or edit, but a new one can still be added.
QStringList removeEdit(TSecurityKind kind)
{
    return { u"actRemove"_s + kindName(kind), u"actEdit"_s + kindName(kind) };
}

QString toolBar(TSecurityKind kind)
{
    return u"toolBar"_s + kindName(kind);
}

} // namespace

// The order of each list decides which message the user sees first, since FirstEmpty stops at the
// first blank box. hasVerifier matters for the User kind alone.
QList<TRequiredBox> RequiredBoxes(TSecurityKind kind, bool hasVerifier)
{
    switch (kind) {
    case TSecurityKind::Terminal:
        return { { u"edName"_s, u"Informe o nome do terminal."_s },
                 { u"edDescription"_s, u"Informe a descrição do terminal."_s },
                 { u"edEnderecoIP"_s, u"Informe o endereço IP do terminal."_s } };
    case TSecurityKind::System:
        return { { u"edName"_s, u"Informe o nome do sistema."_s },
                 { u"edDescription"_s, u"Informe a descrição do sistema."_s } };
    case TSecurityKind::Resource:
        return { { u"edName"_s, u"Informe o nome do recurso."_s },
                 { u"edDescription"_s, u"Informe a descrição do recurso."_s } };
    case TSecurityKind::UserAction:
        return { { u"edName"_s, u"Informe o nome da ação do usuário."_s },
                 { u"edDescription"_s, u"Informe a descrição da ação do usuario."_s },
                 { u"edCategory"_s, u"Informe a categoria da ação do usuario."_s } };
    case TSecurityKind::AccessTime:
        return { { u"edDescription"_s, u"Informe a descrição do horário de acesso."_s } };
    case TSecurityKind::AccessTimeInterval:
        return { { u"edDayOfWeek"_s, u"Informe o dia da semana para o intervalo do horário de acesso."_s },
                 { u"edStartInterval"_s, u"Informe o horário inicial do intervalo."_s },
                 { u"edEndInterval"_s, u"Informe o horário final do intervalo."_s } };
    case TSecurityKind::Group:
        return { { u"edName"_s, u"Informe o nome do grupo."_s },
                 { u"edDescription"_s, u"Informe a descrição do grupo."_s } };
    case TSecurityKind::Profile:
        return { { u"edName"_s, u"Informe o nome do perfil."_s },
                 { u"edDescription"_s, u"Informe a descrição do perfil."_s } };
    case TSecurityKind::User: {
        QList<TRequiredBox> boxes{ { u"edName"_s, u"Informe o nome do usuário."_s },
                                   { u"edDescription"_s, u"Informe a descrição do usuário."_s },
                                   { u"edLogin"_s, u"Informe o login do usuário."_s } };
        // Without a stored verifier the account would have no password at all, so one must be
        // typed. With one stored, a blank box is allowed and the password is appended to no list.
        if (!hasVerifier)
            boxes.append({ u"edPassword"_s, u"Informe a senha para o usuário."_s });
        return boxes;
    }
    }
    // An empty list here means that FirstEmpty finds nothing missing.
    return {};
}

// Asks for the texts one at a time and stops at the first blank one, so later boxes are not read.
// The callback must be set, as calling an empty std::function throws, and it must know every box
// name that RequiredBoxes gives for the kind.
std::optional<TRequiredBox> FirstEmpty(TSecurityKind kind, const std::function<QString(const QString &box)> &text,
                                       bool hasVerifier)
{
    for (const TRequiredBox &required : RequiredBoxes(kind, hasVerifier)) {
        // Trimming makes a box holding just spaces count as blank.
        if (text(required.box).trimmed().isEmpty())
            return required;
    }
    return std::nullopt;
}

QString SaveQuestion(TSecurityKind kind)
{
    switch (kind) {
    case TSecurityKind::Terminal:
        return u"Salvar o terminal ?"_s;
    case TSecurityKind::System:
        return u"Salvar o sistema ?"_s;
    case TSecurityKind::Resource:
        return u"Salvar o recurso ?"_s;
    case TSecurityKind::UserAction:
        return u"Salvar a ação do usuário ?"_s;
    case TSecurityKind::AccessTime:
        return u"Salvar o horário de acesso ?"_s;
    case TSecurityKind::AccessTimeInterval:
        return u"Salvar o intervalo do horário de acesso ?"_s;
    case TSecurityKind::Group:
        return u"Salvar o grupo ?"_s;
    case TSecurityKind::Profile:
        return u"Salvar o perfil ?"_s;
    case TSecurityKind::User:
        return u"Salvar o usuário ?"_s;
    }
    return {};
}

// Spaces around the number are ignored: " 42 " gives 42. "12a", an empty box and a number too
// large for int all give 0, so the caller cannot tell them from a typed 0. A negative number
// passes through unchanged.
int ParseId(const QString &text)
{
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    return ok ? id : 0;
}

QString ResourceText(const TResource &resource)
{
    return resource.Name + u" - "_s + resource.Description;
}

QString ActionText(const TUserAction &action)
{
    return action.Description + u" - "_s + action.name;
}

// Position 0 is Sunday, while DayOfWeek counts Sunday as 1, so a position is one less than the
// DayOfWeek of the same day. The names are fixed Portuguese text, unlike the locale's names in
// IntervalText.
QStringList WeekDays()
{
    return { u"Domingo"_s,      u"Segunda-feira"_s, u"Terça-feira"_s, u"Quarta-feira"_s,
             u"Quinta-feira"_s, u"Sexta-feira"_s,   u"Sábado"_s };
}

// A DayOfWeek of 2 from 08:00 to 12:30 maps to Qt's day 1, Monday, and reads "Monday 08:00 a
// 12:30" in an English locale.
QString IntervalText(const TAccessTimeInterval &interval)
{
    // 1 = Sunday here, 7 = Sunday for QLocale.
    const int qtDay = interval.DayOfWeek == 1 ? 7 : interval.DayOfWeek - 1;
    // The range check guards the converted day: a DayOfWeek of 0 would become -1. Outside 1 to 7
    // the name is left empty and the text begins with the space before the times.
    const QString day = interval.DayOfWeek >= 1 && interval.DayOfWeek <= 7 ? QLocale().dayName(qtDay) : QString();
    // An unset QTime is not valid and would give an empty string, so it is shown as 00:00 and
    // looks the same as midnight.
    const auto time = [](const QTime &t) { return t.isValid() ? t.toString(u"hh:mm"_s) : u"00:00"_s; };
    return day + u' ' + time(interval.StartTime) + u" a "_s + time(interval.EndTime);
}

// A group with id 3 and label Vendas gives "Remover o grupo de usuários 3-Vendas ?". Each prefix
// ends with its own space because the id is appended directly.
QString RemoveQuestion(TSecurityKind kind, int id, const QString &label)
{
    QString prefix;
    switch (kind) {
    case TSecurityKind::AccessTime:
        prefix = u"Remover o horário de acesso "_s;
        break;
    case TSecurityKind::AccessTimeInterval:
        prefix = u"Remover o intervalo do horário de acesso "_s;
        break;
    case TSecurityKind::UserAction:
        prefix = u"Remover a ação "_s;
        break;
    case TSecurityKind::Group:
        prefix = u"Remover o grupo de usuários "_s;
        break;
    case TSecurityKind::Profile:
        prefix = u"Remover o perfil "_s;
        break;
    case TSecurityKind::Resource:
        prefix = u"Remover o recurso "_s;
        break;
    case TSecurityKind::System:
        prefix = u"Remover o sistema "_s;
        break;
    case TSecurityKind::Terminal:
        prefix = u"Remover o terminal de acesso "_s;
        break;
    case TSecurityKind::User:
        prefix = u"Remover o usuário "_s;
        break;
    }
    return prefix + QString::number(id) + u'-' + label + u" ?"_s;
}

// Each result pairs the toolbars to show with the actions to disable. A top node shows its kind's
// toolbar without remove and edit, since no object is focused. An object node that can hold
// children also shows the child's toolbar, again with just adding left on.
TSecurityToolbars ToolbarsFor(TSecurityNode node)
{
    using K = TSecurityKind;
    const auto interval = addRemoveEdit({ K::AccessTimeInterval });
    switch (node) {
    case TSecurityNode::RootTerminal:
        return { { toolBar(K::Terminal) }, removeEdit(K::Terminal) };
    case TSecurityNode::RootAccessTime:
        // An interval belongs to one access time, and none is focused at this level, so all three
        // interval actions are disabled as well.
        return { { toolBar(K::AccessTime) }, removeEdit(K::AccessTime) + interval };
    case TSecurityNode::RootGroup:
        return { { toolBar(K::Group) }, removeEdit(K::Group) };
    case TSecurityNode::RootSystem:
        return { { toolBar(K::System) }, removeEdit(K::System) };
    case TSecurityNode::RootProfile:
        return { { toolBar(K::Profile) }, removeEdit(K::Profile) };
    case TSecurityNode::RootUser:
        return { { toolBar(K::User) }, removeEdit(K::User) };
    case TSecurityNode::Terminal:
        return { { toolBar(K::Terminal) }, {} };
    case TSecurityNode::System:
        // The system itself can be removed or edited, and a resource can be added under it;
        // removing or editing a resource needs a focused resource.
        return { { toolBar(K::System), toolBar(K::Resource) }, removeEdit(K::Resource) };
    case TSecurityNode::Resource:
        return { { toolBar(K::Resource), toolBar(K::UserAction) }, removeEdit(K::UserAction) };
    case TSecurityNode::UserAction:
        return { { toolBar(K::UserAction) }, {} };
    case TSecurityNode::Group:
        return { { toolBar(K::Group), toolBar(K::User) }, removeEdit(K::User) };
    case TSecurityNode::User:
        return { { toolBar(K::User) }, {} };
    case TSecurityNode::Profile:
        return { { toolBar(K::Profile) }, {} };
    case TSecurityNode::AccessTime:
        // Names only the access time toolbar although it switches interval actions too; no
        // separate interval toolbar is named anywhere in this function.
        return { { toolBar(K::AccessTime) }, removeEdit(K::AccessTimeInterval) };
    case TSecurityNode::AccessTimeInterval:
        // The reverse of the access time node: all actions of the parent are disabled and those of
        // the focused interval stay enabled.
        return { { toolBar(K::AccessTime) }, addRemoveEdit({ K::AccessTime }) };
    case TSecurityNode::Category:
        // A category groups actions and is no object itself, so it shows no toolbar and has
        // nothing to disable.
        return {};
    }
    return {};
}

// Covers the kind being added and related kinds whose actions could move the work elsewhere.
// Adding a resource disables nine actions: three each for resources, systems and user actions.
QStringList DisabledWhileAdding(TSecurityKind kind)
{
    using K = TSecurityKind;
    switch (kind) {
    case K::Terminal:
        return addRemoveEdit({ K::Terminal });
    case K::System:
        return addRemoveEdit({ K::System, K::Resource });
    case K::Resource:
        return addRemoveEdit({ K::Resource, K::System, K::UserAction });
    case K::UserAction:
        return addRemoveEdit({ K::Resource, K::UserAction });
    case K::Group:
        return addRemoveEdit({ K::Group, K::User });
    case K::User:
        return addRemoveEdit({ K::User });
    case K::Profile:
        return addRemoveEdit({ K::Profile });
    case K::AccessTime:
        // Of the interval actions, only adding is listed here.
        return addRemoveEdit({ K::AccessTime }) << u"actAddAccessTimeInterval"_s;
    case K::AccessTimeInterval:
        return addRemoveEdit({ K::AccessTime, K::AccessTimeInterval });
    }
    return {};
}

// Same as while adding, except for access times: there the interval's edit action is listed in
// place of its add action, so this list does not stop intervals being added to an existing access
// time.
QStringList DisabledWhileEditing(TSecurityKind kind)
{
    if (kind == TSecurityKind::AccessTime)
        return addRemoveEdit({ TSecurityKind::AccessTime }) << u"actEditAccessTimeInterval"_s;
    return DisabledWhileAdding(kind);
}

std::optional<TSecurityKind> KindOf(TSecurityNode node)
{
    switch (node) {
    case TSecurityNode::Terminal:
        return TSecurityKind::Terminal;
    case TSecurityNode::System:
        return TSecurityKind::System;
    case TSecurityNode::Resource:
        return TSecurityKind::Resource;
    case TSecurityNode::UserAction:
        return TSecurityKind::UserAction;
    case TSecurityNode::Group:
        return TSecurityKind::Group;
    case TSecurityNode::User:
        return TSecurityKind::User;
    case TSecurityNode::Profile:
        return TSecurityKind::Profile;
    case TSecurityNode::AccessTime:
        return TSecurityKind::AccessTime;
    case TSecurityNode::AccessTimeInterval:
        return TSecurityKind::AccessTimeInterval;
    // Takes in the six top nodes and the category. Because of this default, a new object node that
    // is not listed above yields no kind without any compiler warning.
    default:
        return std::nullopt;
    }
}

} // namespace QNSecurityEditRules
