#pragma once

#include "qn/security/QNSecurityControlModel.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

class IQNSecurityData;

// The actions of a party (a profile or a user) as two trees, available and
// assigned: systems, their resources, the resources' actions by category.
// Both trees show every resource of every system; a resource's actions are
// read from the storage when it is first opened. Moving actions between the
// trees marks them (modified in, deleted out); Actions() is what the party's
// save sends.
class TResourceAssignment
{
public:
    enum Tree { Available, Assigned };

    struct Resource
    {
        TResource resource;
        bool loaded = false;
        bool expanded = false;
        std::vector<TUserAction> actions;
        // The categories of the actions, in the order they first come.
        QStringList categories() const;
        // Has actions, or is said to have some while not loaded.
        bool hasActions() const { return loaded ? !actions.empty() : resource.countActions > 0; }
    };
    struct System
    {
        TSystem system;
        std::vector<Resource> resources;
    };

    // A selected node: a whole resource (empty category, no action), a
    // category of it (no action) or one action.
    struct Node
    {
        int resourceId = 0;
        std::optional<QString> category;
        int actionId = 0;
    };

    // The party is read at each call; it must outlive the assignment.
    TResourceAssignment(IQNSecurityData &data, const TSecurity &party);

    // Every system with its resources in both trees.
    void Load();
    const std::vector<System> &systems(Tree tree) const { return m_trees[tree]; }
    Resource *find(Tree tree, int resourceId);
    // Reads the resource's actions once (available or assigned to the party).
    void Expand(Tree tree, int resourceId);
    // Moves the nodes' actions into the other tree's resource of the same Id
    // (none there: nothing moves); out of the assigned tree, actions the user
    // has through its profile stay.
    void Move(Tree from, const QList<Node> &nodes);
    // The assigned actions the party holds itself, then those taken away, of
    // the resources read so far.
    std::vector<TUserAction> Actions() const;
    void Clear();

private:
    void moveAction(Tree from, Resource &source, Resource &target, int actionId);

    IQNSecurityData &m_data;
    const TSecurity &m_party;
    std::vector<System> m_trees[2];
};
