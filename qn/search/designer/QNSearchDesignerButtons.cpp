/*
 * Handles clicks on an edit's search button: runs the stored search configured for that edit and
 * writes the choice back into it. Each handler first calls check, which finds the edit's class,
 * designer and search properties, or leaves the designer null to stop the click. The search then
 * runs on the designer named by the edit's configuration, which need not be the object whose
 * handler was called. writeValue finally puts the text into the edit, adapting decimals to the
 * edit's class and the button, and prepares a bound dataset for the change.
 */
#include "qn/search/designer/QNSearchDesigner.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "qn/controls/edits/QNComboBoxEdit.h"
#include "qn/controls/edits/QNDBComboBoxEdit.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/designer/QNStoreEditsCfgEX.h"

#include <QLocale>

// The edits' search buttons.

using namespace QNMessageDlg;

namespace {

// The edits the search buttons serve.
enum class EditClass { None, DBComboBoxEdit, DBNumber, DBEdit, ComboBoxEdit, Number, Edit };

// The first match wins. qobject_cast also accepts subclasses, so a class deriving from another one
// listed here must be tested before its base.
EditClass classOf(QObject *sender)
{
    if (qobject_cast<TQNDBComboBoxEdit *>(sender))
        return EditClass::DBComboBoxEdit;
    if (qobject_cast<TQNDBNumber *>(sender))
        return EditClass::DBNumber;
    if (qobject_cast<TQNDBEdit *>(sender))
        return EditClass::DBEdit;
    if (qobject_cast<TQNComboBoxEdit *>(sender))
        return EditClass::ComboBoxEdit;
    if (qobject_cast<TQNNumber *>(sender))
        return EditClass::Number;
    if (qobject_cast<TQNEdit *>(sender))
        return EditClass::Edit;
    return EditClass::None;
}

// Tells writeValue which handler is calling, since decimals and the modified flag depend on it.
enum class Button { System, Data, List };

// The designer the edit's stored configuration names.
TQNSearchDesignerEX *designerOf(TQNCustomComboEdit &edit)
{
    auto *cfg = qobject_cast<TQNStoreEditsCfgEX *>(edit.storeEditsCfg());
    // Null when the edit has no configuration or one of another class; check then reports the
    // missing designer.
    return cfg ? cfg->searchDesigner() : nullptr;
}

void information(const QString &text)
{
    MensagemDlg(text, mtInformation, mbOK, 0, mbOK);
}

QString commaDecimal(QString value)
{
    // The parameter is a copy, so the caller's text keeps its points: "1.5" comes back as "1,5".
    return value.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Writes the chosen value into the edit as its class and the button want.
void writeValue(TQNCustomComboEdit &edit, EditClass kind, Button button, const QString &value)
{
    TQNDataBinding *binding = TQNDataBinding::Of(edit);
    if (binding && binding->dataSource()) {
        DataSet *dataSet = binding->dataSource()->dataSet();
        // A dataset that is only browsing must enter edit state before the bound value changes.
        // One already editing or inserting is left as it is, and an empty one has no record to
        // edit.
        if (dataSet && dataSet->state() == DataSetState::Browse && !dataSet->isEmpty())
            dataSet->edit();
    }
    if (kind == EditClass::DBNumber && button == Button::System) {
        bool ok = false;
        // The text is parsed as a Brazilian number, hence the comma: "1234.56" becomes "1234,56"
        // and is read as 1234.56. Text that does not parse, an empty one included, sets 0.
        const double number = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(commaDecimal(value), &ok);
        static_cast<TQNCustomNumEdit &>(edit).setValue(ok ? number : 0);
    } else if (kind == EditClass::DBNumber || kind == EditClass::Number) {
        // A number edit reads the program's decimal comma: "1.5" would be 15.
        edit.setStoredText(commaDecimal(value));
    } else {
        // A plain edit gets the decimal comma only from a data search. The combo boxes and the
        // database text edit receive the value unchanged from each button.
        edit.setStoredText(kind == EditClass::Edit && button == Button::Data ? commaDecimal(value) : value);
    }
    // The binding is told only after the new content is in the edit.
    if (binding)
        binding->Modified();
    if (button == Button::System)
        edit.setModified(true);
}

// The edit clicked, its designer and its search properties once the checks
// passed; no designer when they did not (the message shown).
struct Checked
{
    // kind, edit and properties may already be filled when a check fails, so only a non-null
    // designer means that the click may go on.
    EditClass kind = EditClass::None;
    TQNCustomComboEdit *edit = nullptr;
    TQNSearchDesignerEX *designer = nullptr;
    TQNSearchProperties properties;
};

// `required` pairs a text property with the message shown when it is empty. The pairs are tested
// in order and the first empty one ends the check, so the user sees one message at a time.
Checked check(QObject *sender, const QString &noDesigner,
              const QList<std::pair<QString TQNSearchProperties::*, QString>> &required)
{
    Checked c;
    c.kind = classOf(sender);
    // A sender of no known class is ignored without a message.
    if (c.kind == EditClass::None)
        return c;
    // The cast relies on classOf: each class it recognises must derive from TQNCustomComboEdit. A
    // new entry there has to meet this too.
    c.edit = static_cast<TQNCustomComboEdit *>(sender);
    TQNSearchDesignerEX *designer = designerOf(*c.edit);
    if (!designer) {
        information(noDesigner);
        return c;
    }
    // The properties are copied, so the run keeps working with these values even if a handler
    // changes the edit's own.
    c.properties = c.edit->searchProperties();
    for (const auto &[member, message] : required) {
        if ((c.properties.*member).isEmpty()) {
            information(message);
            return c;
        }
    }
    // Set last, once the required properties have passed, because the callers take it as the sign
    // of success.
    c.designer = designer;
    return c;
}

} // namespace

void TQNSearchDesignerEX::EventoOnClickBtnSearchSystem(QObject *Sender)
{
    const Checked c = check(Sender, QStringLiteral("Não foi definida o gerenciador de consultas para o campo !"),
                            { { &TQNSearchProperties::SearchSystemFormName,
                                QStringLiteral("Não foi definida a consulta do sistema para este campo !") },
                              { &TQNSearchProperties::SearchFieldSelect,
                                QStringLiteral("Não foi definido campo p/seleção da consulta do sistema para este "
                                               "campo !") } });
    if (!c.designer)
        return;
    TQNCustomComboEdit &edit = *c.edit;
    const TQNSearchProperties &p = c.properties;
    // The stored parameters are the starting point; the edit's handler may change this local copy
    // before the search gets it.
    QString params = p.SearchParams;
    if (edit.onGetSearchParams())
        edit.onGetSearchParams()(c.designer, params);
    if (edit.onBeforeExecuteSearch())
        edit.onBeforeExecuteSearch()(c.designer);
    QString value;
    // False covers a dismissed form as well as a search that could not run; the edit then keeps
    // its content.
    if (!c.designer->ExecuteSearchSystemDialog(p.SearchID, p.FieldEditListFormat, params, p.SearchFieldSelect, value))
        return;
    bool done = false;
    // The edit's handler sees the value first and can set `done` to take over the writing, in
    // which case writeValue is skipped.
    if (edit.onProcessSelectData())
        edit.onProcessSelectData()(c.designer, p.SearchFieldSelect, value, done);
    if (!done)
        writeValue(edit, c.kind, Button::System, value);
}

void TQNSearchDesignerEX::EventoOnClickBtnSearchData(QObject *Sender)
{
    const Checked c = check(Sender, QStringLiteral("Não foi definida o Gerenciador de Consultas para o Campo !"),
                            { { &TQNSearchProperties::SearchDataName,
                                QStringLiteral("Não foi definida a Consulta de Dados para o Campo !") },
                              { &TQNSearchProperties::SearchFieldSelect,
                                QStringLiteral("Não foi definido campo p/seleção da Consulta de Dados para esta "
                                               "condição !") } });
    QString value;
    // The null test must stay in front, as it guards the call after it. Unlike the system button,
    // this one calls none of the edit's own handlers and passes no search parameters.
    if (c.designer
        && c.designer->ExecuteSearchDialog(c.properties.SearchID, c.properties.FieldEditListFormat,
                                           c.properties.SearchFieldSelect, value))
        writeValue(*c.edit, c.kind, Button::Data, value);
}

void TQNSearchDesignerEX::EventoOnClickBtnSearchListValues(QObject *Sender)
{
    // Only the list's name is required: ExecuteListValuesDialog takes no field, so
    // SearchFieldSelect may be empty here.
    const Checked c = check(Sender, QStringLiteral("Não foi definida o Gerenciador de Consultas para o Campo !"),
                            { { &TQNSearchProperties::SearchListValuesName,
                                QStringLiteral("Não foi definida a Lista de Valores para este Campo !") } });
    QString value;
    if (c.designer
        && c.designer->ExecuteListValuesDialog(c.properties.SearchID, c.properties.FieldEditListFormat, value))
        writeValue(*c.edit, c.kind, Button::List, value);
}
