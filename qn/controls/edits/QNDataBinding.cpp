#include "qn/controls/edits/QNDataBinding.h"

#include "qn/controls/edits/MaskEdit.h"
#include "qn/controls/edits/QNAttachedLabel.h"
#include "qn/controls/edits/QNComboEdit.h"
#include "qn/controls/edits/QNExitCheck.h"

#include "qn/messagebox/QNMessageDlg.h"

#include "platform/data/DataSet.h"
#include "platform/data/QueryDataSet.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

bool masked(const QLineEdit *edit)
{
    const auto *mask = qobject_cast<const MaskEdit *>(edit);
    return mask && !mask->editMask().isEmpty();
}

} // namespace

TQNDataBinding::TQNDataBinding(QWidget &control)
    : QObject(&control)
    , m_control(control)
{
    setObjectName(QStringLiteral("dataBinding"));
    m_link.setControl(&control);
    m_link.setOnDataChange([this] {
        showField();
        updateReadOnly(); // the data source's autoEdit may have changed
    });
    m_link.setOnEditingChange([this] {
        showField();
        updateReadOnly();
    });
    m_link.setOnActiveChange([this] {
        showField();
        updateReadOnly();
    });
    m_link.setOnUpdateData([this] { writeField(); });
    m_link.setFocusHandler([this] {
        if (!QNExitCheck::CanTakeFocus(m_control))
            return false;
        m_control.setFocus();
        return true;
    });
    if (auto *edit = qobject_cast<QLineEdit *>(&control)) {
        connect(edit, &QLineEdit::textEdited, this, &TQNDataBinding::typed);
        connect(edit, &QLineEdit::editingFinished, this, &TQNDataBinding::leave);
    }
    if (auto *edit = qobject_cast<TQNCustomComboEdit *>(&control))
        edit->attachedLabel().setCaptionField([this] { return m_link.isActive() ? m_link.field() : nullptr; });
    // A line edit made read-only before it is bound (a form's .ui) stays so;
    // until a data source is set, the form's flag is left as it is.
    if (auto *edit = qobject_cast<QLineEdit *>(&control))
        m_formReadOnly = edit->isReadOnly();
    followReadOnly();
    control.installEventFilter(this);
}

// A line edit that takes no typing is out of the Tab order (a click still
// focuses it, to select and copy): a page's first focus and Tab go to the
// fields that take typing. Back to its own policy when it takes typing again.
void TQNDataBinding::followReadOnly()
{
    const auto *edit = qobject_cast<QLineEdit *>(&m_control);
    if (!edit)
        return;
    if (edit->isReadOnly() && (m_control.focusPolicy() & Qt::TabFocus)) {
        m_ownFocusPolicy = m_control.focusPolicy();
        m_control.setFocusPolicy(Qt::ClickFocus);
    } else if (!edit->isReadOnly() && m_ownFocusPolicy) {
        m_control.setFocusPolicy(*m_ownFocusPolicy);
        m_ownFocusPolicy.reset();
    }
}

bool TQNDataBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_control && event->type() == QEvent::ReadOnlyChange) {
        followReadOnly();
        if (!m_show && m_link.isActive() && !m_link.isModified())
            ShowText(); // typed text is the field's own, shown text its display
        if (!m_settingReadOnly) {
            // Changed by the form, not by the binding: the form's wish stands.
            m_formReadOnly = static_cast<QLineEdit &>(m_control).isReadOnly();
            updateReadOnly();
        }
        return false;
    }
    if (watched == &m_control && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_link.isModified()) {
        Reset();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

TQNDataBinding *TQNDataBinding::Of(const QWidget &control)
{
    return control.findChild<TQNDataBinding *>(QString(), Qt::FindDirectChildrenOnly);
}

namespace {

// The dataset has no field of that name and declares no column of it. A
// query not prepared yet is prepared to learn its columns; a dataset that
// declares nothing yet is left to its link, which raises when it opens.
bool lacksField(DataSet &dataSet, const QString &name)
{
    if (dataSet.findField(name) || dataSet.fieldDefs().indexOf(name) >= 0)
        return false;
    auto *query = qobject_cast<QueryDataSet *>(&dataSet);
    if (query && !query->isPrepared() && query->transaction() && !query->sql().trimmed().isEmpty()) {
        query->prepare();
        return query->fieldDefs().indexOf(name) < 0;
    }
    return !dataSet.fieldDefs().isEmpty();
}

// The layout of `parent` or of a layout inside it that holds the control.
QLayout *layoutHolding(QLayout *layout, QWidget &control)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(&control) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *found = layoutHolding(layout->itemAt(i)->layout(), control))
            return found;
    }
    return nullptr;
}

} // namespace

QString TQNDataBinding::CaptionBeside(const QWidget &shown)
{
    QWidget &control = const_cast<QWidget &>(shown); // the layouts look it up by a plain pointer
    QWidget *parent = control.parentWidget();
    if (!parent)
        return {};
    const QLabel *label = nullptr;
    for (const QLabel *candidate : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (candidate->buddy() == &control)
            label = candidate;
    }
    QLayout *layout = label ? nullptr : layoutHolding(parent->layout(), control);
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        label = qobject_cast<const QLabel *>(form->labelForField(&control));
    } else if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(&control), &row, &column, &rowSpan, &columnSpan);
        const QLayoutItem *before = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
        label = before ? qobject_cast<const QLabel *>(before->widget()) : nullptr;
    }
    if (!label)
        return {};
    QString caption = label->text();
    caption.remove(u'&');
    caption = caption.trimmed();
    if (caption.endsWith(u':'))
        caption.chop(1);
    return caption.trimmed();
}

namespace {

// The caption as the field's DisplayLabel unless it has one of its own; a
// field the dataset makes at its open takes it then.
void takeCaption(DataSet &dataSet, const QString &fieldName, const QString &caption, QObject &control)
{
    const auto take = [&dataSet, fieldName, caption] {
        Field *field = dataSet.findField(fieldName);
        if (field && field->displayLabel() == field->fieldName())
            field->setDisplayLabel(caption);
    };
    if (dataSet.findField(fieldName))
        take();
    else
        QObject::connect(&dataSet, &DataSet::afterOpen, &control, take, Qt::SingleShotConnection);
}

} // namespace

void TQNDataBinding::BindChildren(QWidget &form, ::DataSource *source)
{
    DataSet *dataSet = source ? source->dataSet() : nullptr;
    const QList<QWidget *> controls = form.findChildren<QWidget *>();
    for (QWidget *control : controls) {
        const QString fieldName = control->property(DataFieldProperty).toString();
        if (fieldName.isEmpty())
            continue;
        const QString name = control->objectName();
        if (dataSet && lacksField(*dataSet, fieldName))
            throw Exception(QStringLiteral("%1: Field '%2' not found").arg(name, fieldName));
        if (const QString caption = dataSet ? CaptionBeside(*control) : QString(); !caption.isEmpty())
            takeCaption(*dataSet, fieldName, caption, *control); // refusals name the field as the form does
        const QMetaObject &meta = *control->metaObject();
        if (meta.indexOfProperty("DataSource") >= 0 && meta.indexOfProperty("DataField") >= 0) {
            if (control->setProperty("DataField", fieldName)
                && control->setProperty("DataSource", QVariant::fromValue(source)))
                continue;
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            Bind(*edit, source, fieldName);
            continue;
        }
        throw Exception(QStringLiteral("%1: um %2 não se liga ao campo '%3'")
                            .arg(name, QString::fromLatin1(meta.className()), fieldName));
    }
}

TQNDataBinding *TQNDataBinding::Bind(QWidget &control, ::DataSource *source, const QString &fieldName)
{
    TQNDataBinding *binding = Of(control);
    if (!binding)
        binding = new TQNDataBinding(control);
    binding->setDataField(fieldName);
    binding->setDataSource(source);
    return binding;
}

void TQNDataBinding::Reset()
{
    showField();
    m_link.reset(); // no longer modified
    if (auto *edit = qobject_cast<QLineEdit *>(&m_control))
        edit->selectAll();
}

bool TQNDataBinding::Edit()
{
    if (m_link.isEditing())
        return true;
    auto *edit = qobject_cast<QLineEdit *>(&m_control);
    const int start = edit ? edit->selectionStart() : -1;
    const int length = edit ? int(edit->selectedText().size()) : 0;
    const int cursor = edit ? edit->cursorPosition() : 0;
    const bool editing = m_link.edit();
    if (edit) {
        if (start >= 0)
            edit->setSelection(start, length);
        else
            edit->setCursorPosition(cursor);
    }
    return editing;
}

void TQNDataBinding::EditForKey(const QKeyEvent &event)
{
    if (event.key() != Qt::Key_Delete && !(event.key() == Qt::Key_Insert && event.modifiers() & Qt::ShiftModifier))
        return;
    if (m_formReadOnly || readOnly())
        return;
    try {
        Edit();
    } catch (const Exception &) {
        // refused: the control stays read-only
    }
}

void TQNDataBinding::CaptionFromField(QNAttachedLabel &label, const Field *field)
{
    if (!label.attached() || label.modified())
        return;
    label.setCaption(QString());
    if (field)
        label.setCaption(field->displayLabel());
    label.setModified(false);
    label.setup();
}

namespace {

bool isStringField(const Field &field)
{
    return field.dataType() == FieldType::String || field.dataType() == FieldType::FixedChar;
}

} // namespace

bool TQNDataBinding::RefusesKey(const QKeyEvent &event) const
{
    const QString text = event.text();
    if (text.size() != 1 || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar ch = text.front();
    return ch.unicode() >= 32 && ch.unicode() <= 255 && field() && !field()->isValidChar(ch);
}

void TQNDataBinding::ReleaseFieldMaxLength(MaskEdit &edit) const
{
    if (edit.maxLength() <= 0 || !dataSource() || !dataSource()->dataSet())
        return;
    const Field *old = dataSource()->dataSet()->findField(dataField());
    if (old && isStringField(*old) && old->size() == edit.maxLength())
        edit.setMaxLength(0);
}

void TQNDataBinding::TakeFieldMaskAndLength(MaskEdit &edit, const Field &field, bool ownMask)
{
    if (!ownMask)
        edit.setEditMask(field.editMask());
    if (isStringField(field) && edit.maxLength() == 0)
        edit.setMaxLength(field.size());
}

void TQNDataBinding::setReadOnly(bool readOnly)
{
    m_link.setReadOnly(readOnly);
    updateReadOnly();
}

void TQNDataBinding::setOnShow(ShowHandler handler)
{
    m_show = std::move(handler);
    showField();
}

void TQNDataBinding::setDataSource(::DataSource *source)
{
    m_link.setDataSource(source);
    showField();
    updateReadOnly();
}

void TQNDataBinding::setDataField(const QString &fieldName)
{
    m_link.setFieldName(fieldName);
    showField();
    updateReadOnly();
}

QString TQNDataBinding::controlText() const
{
    const auto *edit = qobject_cast<const QLineEdit *>(&m_control);
    if (!edit)
        return {};
    if (masked(edit))
        return static_cast<const MaskEdit *>(edit)->storedText();
    return edit->text();
}

void TQNDataBinding::showField()
{
    if (m_show) {
        m_showing = true;
        try {
            m_show(m_link.isActive() ? m_link.field() : nullptr);
        } catch (const Exception &) {
            // a failing get-text handler shows what the control had
        }
        m_showing = false;
        return;
    }
    ShowText();
}

void TQNDataBinding::ShowText()
{
    auto *edit = qobject_cast<QLineEdit *>(&m_control);
    if (!edit)
        return;
    const Field *field = m_link.field();
    QString text;
    if (field && m_link.isActive()) {
        try {
            if (masked(edit))
                text = field->asString();
            else if (edit->isReadOnly() && !m_link.isReadOnly()
                     && (field->dataType() == FieldType::String || field->dataType() == FieldType::FixedChar))
                // Shown only: documents in their masks, as grids show them (a
                // control read-only of its own, TQNDBText, keeps its format;
                // dates keep theirs, a caption may cover two edits).
                text = field->listText();
            else
                text = m_link.isEditing() ? field->text() : field->displayText();
        } catch (const Exception &) {
            text.clear(); // a failing get-text handler shows nothing
        }
    }
    m_showing = true;
    if (masked(edit))
        static_cast<MaskEdit *>(edit)->setStoredText(text);
    else
        edit->setText(text);
    m_showing = false;
}

void TQNDataBinding::typed()
{
    if (m_showing)
        return;
    auto *edit = qobject_cast<QLineEdit *>(&m_control);
    if (!m_link.isEditing()) {
        // Going into edit shows the record again: the typing is kept.
        const QString typedText = edit->text();
        const int cursor = edit->cursorPosition();
        bool editing = false;
        try {
            editing = m_link.edit();
        } catch (const Exception &error) { // a refused edit never leaves through Qt
            showField();
            QNMessageDlg::MensagemDlg(error.message(), QNMessageDlg::mtError, QNMessageDlg::mbOK, 0,
                                      QNMessageDlg::mbOK);
            return;
        }
        if (!editing) {
            showField(); // the dataset would not edit: the typing goes
            return;
        }
        if (edit->text() != typedText) {
            m_showing = true;
            edit->setText(typedText);
            edit->setCursorPosition(cursor);
            m_showing = false;
        }
    }
    m_link.setModified();
}

void TQNDataBinding::writeField()
{
    Field *field = m_link.field();
    if (!field || !m_link.isModified())
        return;
    if (auto *check = dynamic_cast<TQNExitCheck *>(&m_control))
        check->CheckExitValue();
    if (m_write)
        m_write(*field);
    else
        field->setText(controlText());
}

void TQNDataBinding::leave()
{
    if (!m_link.isModified() || !m_link.isEditing())
        return;
    QNExitCheck::RunOnExit(m_control, [this] { m_link.updateRecord(); });
}

void TQNDataBinding::updateReadOnly()
{
    auto *edit = qobject_cast<QLineEdit *>(&m_control);
    const ::DataSource *source = m_link.dataSource();
    if (!edit || (!source && !m_readOnlySet && !m_link.isReadOnly()))
        return;
    const bool writable = !m_formReadOnly && m_link.isActive() && m_link.field() && m_link.canModify()
        && (m_link.isEditing() || (source && source->autoEdit()));
    m_readOnlySet = true;
    m_settingReadOnly = true;
    edit->setReadOnly(!writable);
    m_settingReadOnly = false;
}
