#pragma once

#include "qn/security/QNSecurityData.h"

#include <QHash>

// The system "DEMO" with its resource "FClientes - Clientes" of three
// actions: actAdd and actEdit under "Cadastro", actPrint under "Relatórios".
// Fills system and resource; answers the actions by name.
inline QHash<QString, TUserAction> SeedDemoSystem(IQNSecurityData &data, TSystem &system, TResource &resource)
{
    using namespace Qt::StringLiterals;
    system.name = u"DEMO"_s;
    system.Description = u"Demonstração"_s;
    data.SaveSystem(system);
    resource.Name = u"FClientes"_s;
    resource.Description = u"Clientes"_s;
    resource.System = std::make_shared<TSystem>(system);
    data.SaveResource(resource);
    QHash<QString, TUserAction> actions;
    for (const auto &[name, category] :
         { std::pair{ u"actAdd"_s, u"Cadastro"_s }, std::pair{ u"actEdit"_s, u"Cadastro"_s },
           std::pair{ u"actPrint"_s, u"Relatórios"_s } }) {
        TUserAction action;
        action.name = name;
        action.Description = name.mid(3);
        action.category = category;
        action.active = true;
        action.Resource = std::make_shared<TResource>(resource);
        data.SaveUserAction(action);
        actions[name] = action;
    }
    return actions;
}
