#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include "platform/data/DataSet.h"
class QComboBox;
class QIODevice;
class QLineEdit;

// Writing a dataset's visible fields, with their captions as a header row and
// their values as the screens show them, in one of three formats.
namespace QNExport {

enum class Format {
    Csv, // separated by ";", quoted where needed, UTF-8 with a byte-order mark
    Text, // columns padded to their width, UTF-8
    Html, // one table, UTF-8
};

// Every record from the first; the dataset keeps its current record.
void WriteDataSet(DataSet &dataSet, Format format, QIODevice &device);
// Raises Exception when the file cannot be written.
void WriteDataSetToFile(DataSet &dataSet, Format format, const QString &fileName);

} // namespace QNExport

// The export dialog: the user chooses a format and a file, OK writes the
// dataset there.
class TQNExportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TQNExportDialog(QWidget *parent = nullptr);

    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet) { m_dataSet = dataSet; }

    QNExport::Format format() const;
    void setFormat(QNExport::Format format);
    QString fileName() const;
    void setFileName(const QString &fileName);

    // Shows the dialog modally; with OK the dataset is written. Answers
    // whether it was.
    bool Execute();

    void accept() override;

private:
    void chooseFile();

    QPointer<DataSet> m_dataSet;
    QComboBox *const cbFormato;
    QLineEdit *const edArquivo;
};
