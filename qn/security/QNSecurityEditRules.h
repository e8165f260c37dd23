#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct TAccessTimeInterval;
struct TResource;
struct TUserAction;

// What the administration's editors and window decide without widgets: the
// boxes each editor requires, its questions, the texts of the tree's nodes
// and which toolbars and actions fit the focused node.

enum class TSecurityKind {
    Terminal,
    System,
    Resource,
    UserAction,
    AccessTime,
    AccessTimeInterval,
    Group,
    Profile,
    User
};

// A box an editor requires before it saves, by its component name.
struct TRequiredBox
{
    QString box;
    QString message;
};

namespace QNSecurityEditRules {

// The required boxes of an editor, in the order they are checked. For a user
// the password is required only while it has no stored verifier.
QList<TRequiredBox> RequiredBoxes(TSecurityKind kind, bool hasVerifier = true);
// The first required box whose text (read by name) is blank; none when all are filled.
std::optional<TRequiredBox> FirstEmpty(TSecurityKind kind, const std::function<QString(const QString &box)> &text,
                                       bool hasVerifier = true);
// "Salvar o terminal ?" and the others.
QString SaveQuestion(TSecurityKind kind);
// The number typed in an identity box; 0 when it is not a number.
int ParseId(const QString &text);

// Node texts.
QString ResourceText(const TResource &resource); // Name - Description
QString ActionText(const TUserAction &action); // Description - name
// The weekday's long name in the user's locale, then "hh:mm a hh:mm".
QString IntervalText(const TAccessTimeInterval &interval);
// The weekday names of the interval editor's list, Sunday first.
QStringList WeekDays();

// The question before a removal: the kind's prefix, Id, "-", label, " ?".
QString RemoveQuestion(TSecurityKind kind, int id, const QString &label);

} // namespace QNSecurityEditRules

// The kinds of node of the administration window's tree.
enum class TSecurityNode {
    RootTerminal,
    RootSystem,
    RootAccessTime,
    RootGroup,
    RootUser,
    RootProfile,
    Terminal,
    System,
    Resource,
    Category,
    UserAction,
    Group,
    User,
    Profile,
    AccessTime,
    AccessTimeInterval,
};

// The toolbars shown (besides the close toolbar) and the actions disabled
// for a focused node, by component name.
struct TSecurityToolbars
{
    QStringList toolbars;
    QStringList disabled;
};

namespace QNSecurityEditRules {

TSecurityToolbars ToolbarsFor(TSecurityNode node);
// The actions disabled while a new object of the kind is edited, and while
// an existing one is.
QStringList DisabledWhileAdding(TSecurityKind kind);
QStringList DisabledWhileEditing(TSecurityKind kind);
// The kind a node shows; none for the top and category nodes.
std::optional<TSecurityKind> KindOf(TSecurityNode node);

} // namespace QNSecurityEditRules
