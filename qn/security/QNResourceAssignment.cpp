/*
 * Keeps two in-memory trees of a party's actions, and moves actions between them without writing
 * to the storage. Load fills both trees with systems and resources but no actions; Expand fetches
 * a resource's actions on demand, and Move does so in both trees before shifting anything. The
 * modified and deleted flags set by a move stay on the action, and Actions later gathers from them
 * what has to be saved. Load comes first, since the other calls find nothing in empty trees.
 */
#include "qn/security/QNResourceAssignment.h"

#include "qn/security/QNSecurityData.h"

#include <algorithm>

QStringList TResourceAssignment::Resource::categories() const
{
    QStringList names;
    for (const TUserAction &action : actions) {
        if (!names.contains(action.category))
            names << action.category;
    }
    return names;
}

TResourceAssignment::TResourceAssignment(IQNSecurityData &data, const TSecurity &party)
    : m_data(data)
    , m_party(party)
{
}

void TResourceAssignment::Load()
{
    // Loading again drops moves not yet collected through Actions, and pointers obtained from find
    // no longer hold.
    Clear();
    for (TSystem &system : m_data.GetSystems()) {
        for (Tree tree : { Available, Assigned }) {
            System entry{ system, {} };
            const std::vector<TResource> resources = tree == Available ? m_data.GetAvailableResources(system, m_party)
                                                                       : m_data.GetAssignedResources(system, m_party);
            for (const TResource &resource : resources)
                entry.resources.push_back(Resource{ resource, false, false, {} });
            m_trees[tree].push_back(std::move(entry));
        }
    }
}

TResourceAssignment::Resource *TResourceAssignment::find(Tree tree, int resourceId)
{
    for (System &system : m_trees[tree]) {
        for (Resource &resource : system.resources) {
            if (resource.resource.Id == resourceId)
                return &resource;
        }
    }
    return nullptr;
}

void TResourceAssignment::Expand(Tree tree, int resourceId)
{
    Resource *resource = find(tree, resourceId);
    if (!resource)
        return;
    resource->expanded = true;
    // A second read would replace the list and lose the actions moved in or out since the first.
    if (resource->loaded)
        return;
    resource->actions = tree == Available ? m_data.GetAvailableActions(resource->resource, m_party)
                                          : m_data.GetAssignedActions(m_party, resource->resource);
    resource->loaded = true;
    resource->resource.Initialized = true;
}

void TResourceAssignment::Move(Tree from, const QList<Node> &nodes)
{
    const Tree to = from == Available ? Assigned : Available;
    for (const Node &node : nodes) {
        if (!find(to, node.resourceId) || !find(from, node.resourceId))
            continue;
        // Both sides are read before the move. Were the target still unread, a later Expand would
        // overwrite the actions just put there.
        Expand(to, node.resourceId);
        Expand(from, node.resourceId);
        Resource &source = *find(from, node.resourceId);
        Resource &target = *find(to, node.resourceId);
        // Ids are gathered first because moveAction erases from the very list this loop walks.
        std::vector<int> ids;
        for (const TUserAction &action : source.actions) {
            // A nonzero action Id outranks the category. With Id 0, a category of "A" takes just
            // the actions of "A", a set but empty category takes those whose category is empty,
            // and an unset one takes all.
            const bool chosen
                = node.actionId ? action.Id == node.actionId : !node.category || action.category == *node.category;
            if (chosen)
                ids.push_back(action.Id);
        }
        for (int id : ids)
            moveAction(from, source, target, id);
    }
}

void TResourceAssignment::moveAction(Tree from, Resource &source, Resource &target, int actionId)
{
    const auto it = std::find_if(source.actions.begin(), source.actions.end(),
                                 [actionId](const TUserAction &action) { return action.Id == actionId; });
    if (it == source.actions.end() || (from == Assigned && it->inheritanceOfProfile))
        return;
    // Taken out before the erase, which invalidates the iterator.
    TUserAction action = std::move(*it);
    source.actions.erase(it);
    // Only the last move counts: an action taken out and put back is a grant again.
    action.modified = from == Available;
    // Taking out a held grant gives modified false, deleted true; putting it back gives modified
    // true, deleted false.
    action.deleted = from == Assigned;
    target.actions.push_back(std::move(action));
}

std::vector<TUserAction> TResourceAssignment::Actions() const
{
    std::vector<TUserAction> result;
    const auto take = [&result](const std::vector<System> &systems, auto wanted) {
        for (const System &system : systems) {
            for (const Resource &resource : system.resources) {
                if (!resource.loaded)
                    continue;
                for (const TUserAction &action : resource.actions) {
                    if (!wanted(action))
                        continue;
                    TUserAction copy = action;
                    // Each returned action owns a fresh copy of its resource, so later changes to
                    // the trees don't reach it.
                    copy.Resource = std::make_shared<TResource>(resource.resource);
                    copy.Resource->Initialized = true;
                    result.push_back(std::move(copy));
                }
            }
        }
    };
    // Grants that never moved are included too, not just the new ones.
    take(m_trees[Assigned], [](const TUserAction &action) { return !action.inheritanceOfProfile; });
    take(m_trees[Available], [](const TUserAction &action) { return action.deleted; });
    return result;
}

void TResourceAssignment::Clear()
{
    m_trees[Available].clear();
    m_trees[Assigned].clear();
}
