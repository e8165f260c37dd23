#pragma once

#include "qn/search/designer/QNSearchDesignerData.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class MemTable;
class TQNSearchDesignerEX;

// What the new-search dialog edits (also the properties of a search).
struct TSearchDefinition
{
    QString name;
    QString description;
    int kind = -1; // -1: none chosen
    QString formName;
};

// The checks of the new-search dialog at OK, in order. Empty when the
// definition passes (a data search or list then loses its form name);
// otherwise the message, and `focus` names the control to focus: 0 name,
// 1 description, 2 kind, 3 form name.
QString NewSearchCheck(TSearchDefinition &definition, int &focus);

// The rules of the catalogue editor ("Gerenciador de Consultas") without its
// widgets: the searches of the kind shown (cdsSearchs) and the fields of the
// current one (cdsSearchFields), which actions are enabled, and the actions
// themselves over the designer's catalogue. Questions and messages go
// through the message box.
class TSearchDesignerEditorRules : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool OpenFields READ openFields WRITE setOpenFields)
public:
    explicit TSearchDesignerEditorRules(QObject *owner = nullptr);
    ~TSearchDesignerEditorRules() override;

    // ID, NOMECONSULTA, DESCRICAO, TIPO_CONSULTA, INCLUIU, DATAINC, ALTEROU,
    // DATAALT, NOMEFORM.
    MemTable *const cdsSearchs;
    // ID, CAMPO.
    MemTable *const cdsSearchFields;
    // False while a kind's list is being loaded: scrolling then loads no fields.
    bool openFields() const { return m_openFields; }
    void setOpenFields(bool openFields) { m_openFields = openFields; }

    TQNSearchDesignerEX *designer() const;
    void setDesigner(TQNSearchDesignerEX *designer);

    // The kind shown (0 system forms, 1 data searches, 2 lists of values).
    int kind() const { return m_kind; }
    // Loads the searches of the kind, by name, the first one current, and
    // its fields. Nothing without a designer.
    void LoadKind(int kind);
    // The fields of the current search.
    void LoadFields();
    // Locates the search; false when the kind shown has no such ID.
    bool Locate(int id);
    // Orders the list by a field of cdsSearchs.
    void SortBy(const QString &fieldName);

    // The current search's ID, -1 when the list is empty.
    int currentId() const;
    TSearchDefinition currentDefinition() const;
    // Only system forms and data searches have fields to choose from.
    bool fieldsEnabled() const { return m_kind == 0 || m_kind == 1; }

    struct TActionStates
    {
        bool edit = false, remove = false, addField = false, exportModel = false, duplicate = false, properties = false,
             preview = false, removeField = false;
    };
    TActionStates actionStates() const;

    // The designer's leave for an action (asked with `sender`); the actions
    // on the current search are refused, silently, on an empty list.
    bool Allowed(TQNSearchDesignerActionType action, QObject *sender) const;

    // The actions; each reloads what it changed. The new ID or -1.
    int NewSearch(const TSearchDefinition &definition);
    // "Cópia de " + name with the same description, kind, form, stored
    // object and fields, after the confirmation.
    int Duplicate();
    bool Remove();
    bool Properties(const TSearchDefinition &definition);
    bool AddField(const QString &fieldName);
    bool RemoveField();
    // Opens the editor of the current search's stored object (its search
    // or list component, found among or made as `owner`'s children) and
    // stores the object afterwards, changed or not. Nothing for kind 0.
    void EditStoredObject(QObject *owner);
    // Runs the current search as its user would; the value is not used.
    void Preview(QObject *owner);
    // Imports the archives in order into the catalogue; the names of those
    // imported, joined by ", " and a line break, in a message when any.
    QString Import(const QStringList &files, const QString &folderTmp);
    bool Export(const QString &fileName, const QString &folderTmp);
    // The stored object text of the current search.
    QString StoredObjectText() const;

signals:
    // The lists were reloaded or moved: action states may have changed.
    void changed();

private:
    IQNSearchDesignerData *data() const;

    TQNSearchDesignerEX *m_designer = nullptr;
    QPointer<QObject> m_designerObject;
    int m_kind = 0;
    bool m_openFields = true;
};
