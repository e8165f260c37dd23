/*
 * Writes the visible fields of a dataset as CSV, aligned text or HTML, and provides the dialog
 * that asks for the format and the file. OK leads to accept, which checks the input and calls
 * WriteDataSetToFile; that opens the file and lets WriteDataSet fill it. WriteDataSet first copies
 * all rows into memory under a Walk guard, then formats them, so the dataset is back on its record
 * before any output is produced. Failures travel up as Exception and are shown by accept, which
 * leaves the dialog open.
 */
#include "qn/search/runtime/QNExportDialog.h"

#include "platform/Exception.h"
#include "platform/core/SystemText.h"
#include "platform/data/DataSet.h"
#include "qn/messagebox/QNMessageDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace QNExport {
namespace {

// Quotes a cell when it holds the separator, a quote or a line break, doubling inner quotes: a;"b"
// becomes "a;""b""". Other text passes unchanged.
QString csvCell(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

// Escaping must come first, or the "<" of the inserted <br> would itself be escaped.
QString htmlCell(const QString &text)
{
    return text.toHtmlEscaped().replace(u'\n', u"<br>"_s);
}

// Keeps the dataset's record and its controls quiet while it is walked.
class Walk
{
public:
    // The order matters: if checkBrowseMode or bookmark throws, the destructor won't run, and
    // controls disabled earlier would stay disabled. Pending edits are settled before the bookmark
    // is taken.
    explicit Walk(DataSet &dataSet)
        : m_dataSet(dataSet)
    {
        m_dataSet.checkBrowseMode();
        m_bookmark = m_dataSet.bookmark();
        m_dataSet.disableControls();
    }
    ~Walk()
    {
        // An exception leaving a destructor would end the program, so a failed return to the old
        // record is swallowed. The controls are enabled again after this, whether or not the move
        // worked, to balance the constructor's call.
        try {
            if (!m_bookmark.isNull() && m_dataSet.bookmarkValid(m_bookmark))
                m_dataSet.gotoBookmark(m_bookmark);
        } catch (const Exception &) {
        }
        m_dataSet.enableControls();
    }
    Walk(const Walk &) = delete;
    Walk &operator=(const Walk &) = delete;

private:
    DataSet &m_dataSet;
    Bookmark m_bookmark;
};

} // namespace

void WriteDataSet(DataSet &dataSet, Format format, QIODevice &device)
{
    // This list fixes the column order for the header and for every row, so index i means the same
    // field in header, rows and widths.
    QList<Field *> fields;
    for (Field *field : dataSet.fields()) {
        if (field->isVisible())
            fields.append(field);
    }
    QTextStream out(&device);
    out.setEncoding(QStringConverter::Utf8);
    if (format == Format::Csv)
        out.setGenerateByteOrderMark(true);

    QStringList header;
    for (const Field *field : fields)
        header.append(field->displayLabel());
    // The rows are held as text because the Text format needs the widest value of a column before
    // it can write its first line. The cost is memory in proportion to the dataset. An empty
    // dataset leaves just the header.
    QList<QStringList> rows;
    {
        Walk walk(dataSet);
        for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
            QStringList row;
            for (const Field *field : fields)
                row.append(field->listText());
            rows.append(row);
        }
    }

    switch (format) {
    case Format::Csv:
        for (const QStringList &row : QList<QStringList>{ header } + rows) {
            QStringList cells;
            for (const QString &text : row)
                cells.append(csvCell(text));
            out << cells.join(u';') << "\r\n";
        }
        break;
    case Format::Text: {
        // Each width is the longest of caption and values, in characters: caption "Nome" with
        // values "Ana" and "Carlos" gives 6.
        QList<int> widths;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            int width = int(header.at(i).size());
            for (const QStringList &row : rows)
                width = std::max(width, int(row.at(i).size()));
            widths.append(width);
        }
        for (const QStringList &row : QList<QStringList>{ header } + rows) {
            QStringList cells;
            for (qsizetype i = 0; i < row.size(); ++i) {
                // Line breaks would split a record over several lines. They are replaced one
                // character for one, so the widths measured on the original text still hold.
                const QString cell = QString(row.at(i)).replace(u'\n', u' ').replace(u'\r', u' ');
                cells.append(cell.leftJustified(widths.at(i)));
            }
            out << cells.join(u' ').trimmed() << "\r\n";
        }
        break;
    }
    case Format::Html:
        out << "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"></head>\n<body>\n<table border=\"1\">\n<tr>";
        for (const QString &text : header)
            out << "<th>" << htmlCell(text) << "</th>";
        out << "</tr>\n";
        for (const QStringList &row : rows) {
            out << "<tr>";
            for (const QString &text : row)
                out << "<td>" << htmlCell(text) << "</td>";
            out << "</tr>\n";
        }
        out << "</table>\n</body>\n</html>\n";
        break;
    }
    out.flush();
}

void WriteDataSetToFile(DataSet &dataSet, Format format, const QString &fileName)
{
    // QSaveFile writes to a temporary file and replaces the target at commit. If WriteDataSet
    // throws, the commit is never reached and an existing file keeps its content. Write errors met
    // on the way also make commit fail, so the check below covers them.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(u"Não foi possível gravar o arquivo "_s + fileName + u": "_s + SystemText::FileError(file));
    WriteDataSet(dataSet, format, file);
    if (!file.commit())
        throw Exception(u"Não foi possível gravar o arquivo "_s + fileName + u": "_s + SystemText::FileError(file));
}

} // namespace QNExport

TQNExportDialog::TQNExportDialog(QWidget *parent)
    : QDialog(parent)
    , cbFormato(new QComboBox(this))
    , edArquivo(new QLineEdit(this))
{
    setObjectName(u"FQNExportDialog"_s);
    setWindowTitle(u"Exportar Dados"_s);
    cbFormato->setObjectName(u"cbFormato"_s);
    // Each entry carries its Format value as data, which format() and setFormat() use instead of
    // the position. chooseFile, however, picks its filter by position, so a new or moved entry
    // needs the same change in its filters array.
    cbFormato->addItem(u"CSV (separado por ponto e vírgula)"_s, int(QNExport::Format::Csv));
    cbFormato->addItem(u"Texto"_s, int(QNExport::Format::Text));
    cbFormato->addItem(u"HTML"_s, int(QNExport::Format::Html));
    edArquivo->setObjectName(u"edArquivo"_s);
    auto *btnArquivo = new QPushButton(u"..."_s, this);
    btnArquivo->setObjectName(u"btnArquivo"_s);
    connect(btnArquivo, &QPushButton::clicked, this, &TQNExportDialog::chooseFile);

    auto *file = new QHBoxLayout;
    file->addWidget(edArquivo, 1);
    file->addWidget(btnArquivo);
    auto *form = new QFormLayout;
    form->addRow(u"&Formato"_s, cbFormato);
    form->addRow(u"&Arquivo"_s, file);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *bOk = buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole);
    bOk->setObjectName(u"bOk"_s);
    bOk->setDefault(true);
    QPushButton *bCancela = buttons->addButton(u"Cancela"_s, QDialogButtonBox::RejectRole);
    bCancela->setObjectName(u"bCancela"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &TQNExportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TQNExportDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(buttons);
    resize(460, 130);
}

QNExport::Format TQNExportDialog::format() const
{
    return QNExport::Format(cbFormato->currentData().toInt());
}

void TQNExportDialog::setFormat(QNExport::Format format)
{
    cbFormato->setCurrentIndex(cbFormato->findData(int(format)));
}

QString TQNExportDialog::fileName() const
{
    return edArquivo->text().trimmed();
}

void TQNExportDialog::setFileName(const QString &fileName)
{
    edArquivo->setText(fileName);
}

void TQNExportDialog::chooseFile()
{
    static const char *const filters[] = { "CSV (*.csv)", "Texto (*.txt)", "HTML (*.html *.htm)" };
    const QString chosen = QFileDialog::getSaveFileName(this, u"Exportar para"_s, fileName(),
                                                        QString::fromLatin1(filters[cbFormato->currentIndex()]));
    // An empty result means the user cancelled, and the name typed before is kept.
    if (!chosen.isEmpty())
        edArquivo->setText(chosen);
}

void TQNExportDialog::accept()
{
    if (fileName().isEmpty()) {
        QNMessageDlg::MensagemDlg(u"Informe o arquivo para exportação."_s, QNMessageDlg::mtWarning, QNMessageDlg::mbOK,
                                  0, QNMessageDlg::mbOK);
        edArquivo->setFocus();
        return;
    }
    // With no dataset set, or one destroyed meanwhile (the QPointer is then null), OK closes the
    // dialog without writing, and Execute still answers true.
    if (!m_dataSet) {
        QDialog::accept();
        return;
    }
    try {
        QNExport::WriteDataSetToFile(*m_dataSet, format(), fileName());
    } catch (const Exception &error) {
        QNMessageDlg::MensagemDlg(error, QNMessageDlg::mtError, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
        // Returning without QDialog::accept keeps the dialog open, so the user can correct the
        // file name and try again.
        return;
    }
    QDialog::accept();
}

bool TQNExportDialog::Execute()
{
    return exec() == QDialog::Accepted;
}
