#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

#include <optional>

class QAbstractItemModel;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QSpinBox;

class DataSet;
class QDate;

namespace report {

class BackgroundLayout;
class ReportDocument;
class PageNumbers;
class PageView;
class ThumbnailDelegate;

// The report's main data as CSV: a line of the model's horizontal headers,
// then a line per row, the columns in order as DisplayRole shows them;
// fields separated by ';' (amounts carry a decimal comma), quoted when they
// hold ';', '"' or a line break, lines ended by CR LF, UTF-8 with a BOM.
// Rows the model fetches on demand are all fetched first.
QByteArray reportCsv(QAbstractItemModel &model);

// Where find stands: the page, the text item of the page and the position
// and length of the match in its text.
struct FindHit
{
    int page = 0;
    int item = 0;
    int position = 0;
    int length = 0;
};

// The program's report preview ("Visualizar Impressão"): the pages one under
// the other, page thumbnails beside them, page navigation, zoom, find,
// print, save as PDF and, when the caller gives the report's main data,
// export of that data as CSV. Pages are painted when shown, never kept as
// pictures (the thumbnails last shown excepted). Esc closes it.
//
// The document (and the model) must outlive the preview. Messages (a file
// saved, a text not found) show in the status line at the bottom.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    enum class ZoomMode { FitPage, FitWidth, Percent };

    // Components, by their objectName.
    QListView *const lstThumbnails;
    QSpinBox *const edPage;
    QLabel *const lblPageCount;
    QComboBox *const cbZoom;
    QLineEdit *const edFind;
    QLabel *const lblStatus;
    // While the pages are written (printed or saved): the pages done, and
    // the button that stops it.
    QProgressBar *const pbWriting;
    QPushButton *const btnCancel;
    QAction *const actPrint;
    QAction *const actSavePdf;
    QAction *const actExportCsv;
    QAction *const actFirst;
    QAction *const actPrior;
    QAction *const actNext;
    QAction *const actLast;
    QAction *const actFindNext;
    QAction *const actFindPrior;
    QAction *const actThumbnails;
    QAction *const actClose;

    // csvData: the rows "Exportar CSV" writes (see reportCsv); nullptr leaves
    // the action out.
    explicit ReportPreview(const ReportDocument &document, QAbstractItemModel *csvData = nullptr,
                           QWidget *parent = nullptr);
    // The pages of a report still being laid out, shown as they come; the
    // count reads "de 12…" until the last one is in. Printing, saving,
    // exporting, the last page and find wait for the layout to end, under
    // the busy cursor. The layout must outlive the preview.
    explicit ReportPreview(BackgroundLayout &layout, QAbstractItemModel *csvData = nullptr, QWidget *parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const;
    // The page at the middle of the view (from 0); the last one when the view
    // is scrolled to the end.
    int currentPage() const;
    void setCurrentPage(int page);

    ZoomMode zoomMode() const;
    // The zoom in use, whatever the mode: 100 shows the paper at its size.
    int zoomPercent() const;
    // percent counts for ZoomMode::Percent only (10 to 800).
    void setZoom(ZoomMode mode, int percent = 100);

    // Finds text without regard to case, after the current hit (before it,
    // backward), or from the current page for a new text or when the user
    // left the hit's page, going round the document once. A hit shows its page with the text highlighted; without
    // one the status says "Texto não encontrado." and answers false. The
    // pages are searched off the window's thread, which keeps painting
    // under the busy cursor.
    bool find(const QString &text, bool backward = false);
    std::optional<FindHit> findHit() const;

    // The whole document as PDF / the data as CSV; false (the status says
    // why) when the file cannot be written or the user cancelled it. Their
    // actions ask for the file in a file dialog named "dlgSaveFile". Both
    // are written off the window's thread, which keeps painting under the
    // busy cursor, the pages (rows) done shown beside "Cancelar", which has
    // the focus and is the only control that takes input meanwhile (a
    // click, Space or Enter); a cancelled or failed file leaves no file of
    // its name (one already there stays as it was). The CSV's rows are
    // read meanwhile with the data sources that follow their datasets
    // detached. Printing goes so too.
    bool savePdf(const QString &fileName);
    bool saveCsv(const QString &fileName);

    QString statusText() const;
    // The report's title: the document's own, else the first page's largest
    // text; empty when it has neither.
    QString reportTitle() const;
    // The file name the save and export dialogs offer, without its suffix:
    // the title in plain lower-case letters and dashes, then the date
    // ("relacao-de-clientes-2026-12-16"); "relatorio-..." without a title.
    QString suggestedFileName(const QDate &date) const;

private:
    void createActions();
    void createLayout();
    void pagesAdded();
    void showPageCount();
    void updateActions();
    void waitForLayout();
    void pageChanged(int page);
    void zoomChosen();
    void findFromEdit(bool backward);
    void print();
    enum class Written { Done, Failed, Cancelled };
    // Runs `write` on a thread of its own, showing the step it reached (of
    // `steps`, in `format`: "Página %v de %m") beside "Cancelar", which
    // `going` answers.
    Written writeOffThread(int steps, const QString &format,
                           const std::function<bool(const std::function<bool(int step)> &going)> &write);
    static QString savedStatus(Written written, const QString &fileName);
    void askPdf();
    void askCsv();
    QString askFileName(const QString &caption, const QString &filter, const QString &suffix);
    void setStatus(const QString &text);

    const ReportDocument &m_document;
    QPointer<BackgroundLayout> m_layout; // while it lays the document out
    QAbstractItemModel *const m_csvData;
    QList<DataSet *> m_csvDataSets; // what the CSV's columns read besides the model's dataset
    std::optional<FindHit> m_hit;
    QString m_findText;

    PageView *const m_view;
    PageNumbers *const m_thumbnailPages;
    ThumbnailDelegate *const m_thumbnails;
};

} // namespace report
