/*
 * Keeps stored searches in database tables and carries single searches in and out of zip archives.
 * Changes to the tables pass through runWrite, which calls the start event, runs the SQL inside a
 * savepoint and then calls the end event with commit or roll back. Reads go straight to the
 * connection, which the host must have set beforehand. Export turns table rows into packet files
 * plus a small ini that names them; import reads the ini first, follows it to the packets, asks
 * the user and only then reaches storeImport. New rows, typed in or imported, take their ID from
 * nextSearchId.
 */
#include "qn/search/designer/QNSearchDesignerDataCDS.h"

#include "platform/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/core/Windows1252.h"
#include "platform/data/ComponentText.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Savepoint.h"
#include "qn/archive/QNZLib.h"
#include "qn/archive/QNZip.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/designer/QNDataPacket.h"
#include "qn/utils/QNClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace QNMessageDlg;

namespace {

const QString SavepointCatalogo = QStringLiteral("QN_CATALOGO_CONSULTAS");
// searchFromRow reads these columns by position, so a change of order or a new column in the
// middle must be made there too. The trailing space matters, because callers append their WHERE
// directly.
const QString ListColumns = QStringLiteral(
    "SELECT CONS.ID_CONSULTA, CONS.NOMECONSULTA, CONS.DESCRICAO, CONS.TP_CONSULTA, CONS.INCLUIU_USUARIO, "
    "CONS.INCLUIU_DATA, CONS.ALTEROU_USUARIO, CONS.ALTEROU_DATA, CONS.NOMEFORM FROM RPCONSULTA CONS ");
// Section and file name are shared by export and import, so archives written before a change here
// would no longer be recognised.
const QString ModelSection = QStringLiteral("MODELO");
const QString ModelIni = QStringLiteral("ConfMod.ini");
const QString WrongModel = QStringLiteral("Formato incorreto do Modelo de Consulta !");

void warning(const QString &text)
{
    MensagemDlg(text, mtWarning, mbOK, 0, mbOK);
}

void error(const QString &text)
{
    MensagemDlg(text, mtError, mbOK, 0, mbOK);
}

QString notFound(int id)
{
    return QStringLiteral("Consulta ") + QString::number(id) + QStringLiteral(" não encontrada !");
}

// TP_CONSULTA is bound as text, so the ordinal travels as a digit: sdtSearchData becomes "1".
// searchFromRow turns it back with toInt.
QString kindText(TQNSearchDesignerType type)
{
    return QString::number(int(type));
}

// The hourglass while it lives, when there is a screen.
class WaitCursor
{
public:
    // Override cursors need a QGuiApplication. In a process with only a QCoreApplication, or with
    // none, the cast gives null and m_shown drops to false, so restore() later has nothing to
    // undo.
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            m_shown = false;
    }
    ~WaitCursor() { restore(); }
    // Qt keeps override cursors on a stack, so each one set must be taken off exactly once.
    // Clearing m_shown makes a second call harmless, which lets the destructor run after an
    // explicit restore.
    void restore()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
        m_shown = false;
    }
    // Puts the hourglass back after a restore(); while it is already shown nothing is pushed, so
    // the stack never holds two from one object.
    void show()
    {
        if (!m_shown && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_shown = true;
        }
    }

private:
    // True while this object has a cursor on Qt's stack that it still has to remove.
    bool m_shown = true;
};

// A packet entry name this program writes: no folder, no wildcard.
bool isPacketName(const QString &name)
{
    // At least four digits, matching the padding of SearchPacketName and FieldsPacketName:
    // "C0007.XML", "c12345_c.xml" pass, while "C007.XML" and "sub/C0007.XML" do not. The anchors
    // are what keep folders out, so the name can be joined to a path.
    static const QRegularExpression pattern(QStringLiteral("^C\\d{4,}(_C)?\\.XML$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

// Extracts the one entry `name` of the archive into `folder`; true when the
// file is there afterwards.
bool extractEntry(TQNZip &zip, const QString &folder, const QString &name)
{
    zip.setFileSpecList({ name });
    zip.setExtractPath(folder);
    zip.Extract();
    // Success is judged by the file, not by what Extract reports. That only works when the folder
    // held no file of that name before, as with the fresh folder the import makes.
    return QFileInfo(QDir(folder).filePath(name)).isFile();
}

} // namespace

// Undoes what ChangeSearchObject stores: bytes to text, unpack if needed, then parse as component
// text. The properties are tried in order, so "SQLSearch.Strings" wins over "SQLSearch", and the
// lines come back joined by line feeds. An object with neither, or one that raises while being
// unpacked or parsed, gives an empty string and no message.
QString TQNSearchDesignerDataCDS::StoredObjectSQL(const QByteArray &storedObject)
{
    QString text = Windows1252::decode(storedObject);
    try {
        // Component text contains the word "object", so its absence is taken to mean the text is
        // compressed. The test is case-sensitive, and empty text is left alone.
        if (!text.isEmpty() && !text.contains(QLatin1String("object")))
            QNZLib::DecompressText(text);
        const ComponentNode node = ReadComponentText(text);
        for (const QString &name : { QStringLiteral("SQLSearch.Strings"), QStringLiteral("SQLSearch") })
            if (const ComponentValue *value = node.properties.find(name))
                return value->toStringList().join(QLatin1Char('\n'));
    } catch (const Exception &) {
        // No readable search in it: nothing to show.
    }
    return {};
}

TQNSearchDesignerDataCDS::TQNSearchDesignerDataCDS(QObject *owner)
    : QObject(owner)
{
}

TQNSearchDesignerDataCDS::~TQNSearchDesignerDataCDS() = default;

QString TQNSearchDesignerDataCDS::SearchPacketName(int SearchID)
{
    // Pads to four digits but does not cut longer numbers: 7 gives "C0007.XML" and 12345 gives
    // "C12345.XML". isPacketName must go on accepting whatever this produces.
    return QStringLiteral("C%1.XML").arg(SearchID, 4, 10, QLatin1Char('0'));
}

QString TQNSearchDesignerDataCDS::FieldsPacketName(int SearchID)
{
    return QStringLiteral("C%1_C.XML").arg(SearchID, 4, 10, QLatin1Char('0'));
}

// Called each time a statement is made rather than kept, so a later setTransaction takes effect at
// once. The exception is raised before any SQL, and callers with a catch block show it like a
// database error.
FbTransaction &TQNSearchDesignerDataCDS::connection() const
{
    if (!m_transaction)
        throw Exception(QStringLiteral("Conexão do catálogo de consultas (") + m_providerName
                        + QStringLiteral(") não foi definida !"));
    return *m_transaction;
}

bool TQNSearchDesignerDataCDS::StartTransaction()
{
    if (!m_onStartTransaction) {
        error(QStringLiteral("Evento para Iniciar Transação não foi preenchido !"));
        return false;
    }
    // Starts as false, so a handler that leaves the flag alone counts as not having started.
    bool started = false;
    m_onStartTransaction(this, started);
    return started;
}

void TQNSearchDesignerDataCDS::EndTransaction(bool commit)
{
    if (!m_onEndTransaction) {
        error(QStringLiteral("Evento para Finalizar Transação não foi preenchido !"));
        return;
    }
    m_onEndTransaction(commit, this);
}

// Gives all writers the same order: start event, savepoint, write, release, end event. The
// callback must report failure by raising an Exception, since a normal return leads to a commit.
// It runs before this method returns, which is why callers can capture their locals by reference.
bool TQNSearchDesignerDataCDS::runWrite(const std::function<void()> &write)
{
    StartTransaction();
    try {
        // Declared inside the try so that it is destroyed before the catch block runs. Its
        // statements are therefore undone before the host is told to roll back, and release() is
        // reached only when the write finished without raising.
        Savepoint ponto(connection(), SavepointCatalogo);
        write();
        ponto.release();
    } catch (const Exception &e) {
        // The savepoint's work is undone; the roll back of the end the rest.
        EndTransaction(false);
        MensagemDlg(e, mtError, mbOK, 0, mbOK);
        return false;
    }
    EndTransaction(true);
    return true;
}

// Used before updates and deletes because such a statement on a missing ID simply touches no row
// and raises nothing, which runWrite would report as success. A missing ID gives a warning and an
// exception gives an error; both return false.
bool TQNSearchDesignerDataCDS::searchFound(int SearchID)
{
    try {
        if (searchExists(SearchID))
            return true;
        warning(notFound(SearchID));
    } catch (const Exception &e) {
        MensagemDlg(e, mtError, mbOK, 0, mbOK);
    }
    return false;
}

bool TQNSearchDesignerDataCDS::searchExists(int SearchID)
{
    FbStatement statement(connection(),
                          QStringLiteral("SELECT CONS.ID_CONSULTA FROM RPCONSULTA CONS WHERE ID_CONSULTA = :ID"));
    statement.setInt64(u"ID", SearchID);
    statement.open();
    return statement.fetch();
}

// Takes the larger of the highest ID in the table and the remembered one, plus one. With a table
// maximum of 7 and a remembered 9, because 8 and 9 were deleted, it gives 10 and remembers 10.
// Must be called inside runWrite, so that the remembered number is undone together with a failed
// insert.
int TQNSearchDesignerDataCDS::nextSearchId()
{
    FbTransaction &tr = connection();
    FbStatement largest(tr, QStringLiteral("SELECT MAX(ID_CONSULTA) AS ULTIMO FROM RPCONSULTA CONS"));
    largest.open();
    // MAX over an empty table still yields a row, holding NULL, hence the null check. With nothing
    // remembered either, last stays 0 and the first ID is 1.
    qint64 last = largest.fetch() && !largest.isNull(0) ? largest.getInt64(0) : 0;
    FbStatement given(tr, QStringLiteral("SELECT ULTIMO_ID FROM RPCONSULTAID WHERE CHAVE = 1"));
    given.open();
    if (given.fetch() && !given.isNull(0))
        last = std::max(last, given.getInt64(0));
    const int id = int(last + 1);
    // RPCONSULTAID is used as a single row with CHAVE 1; MATCHING makes the first call insert it
    // and later calls overwrite it.
    FbStatement remember(tr,
                         QStringLiteral("UPDATE OR INSERT INTO RPCONSULTAID (CHAVE, ULTIMO_ID) VALUES (1, :ID) "
                                        "MATCHING (CHAVE)"));
    remember.setInt64(u"ID", id);
    remember.execute();
    return id;
}

int TQNSearchDesignerDataCDS::AddNewSearch(const QString &SearchName, const QString &SearchDescription,
                                           TQNSearchDesignerType SearchType, const QString &UserName,
                                           const QString &FormName)
{
    int id = -1;
    const bool ok = runWrite([&] {
        const int next = nextSearchId();
        FbStatement insert(connection(),
                           QStringLiteral("INSERT INTO RPCONSULTA (ID_CONSULTA, NOMECONSULTA, DESCRICAO, TP_CONSULTA, "
                                          "INCLUIU_USUARIO, INCLUIU_DATA, NOMEFORM) VALUES (:ID, :NOME, :DESCRICAO, "
                                          ":TIPO, :USUARIO, :DATA, :FORM)"));
        insert.setInt64(u"ID", next);
        insert.setString(u"NOME", SearchName);
        insert.setString(u"DESCRICAO", SearchDescription);
        insert.setString(u"TIPO", kindText(SearchType));
        insert.setString(u"USUARIO", UserName);
        insert.setDateTime(u"DATA", QNClock::now());
        insert.setString(u"FORM", FormName);
        insert.execute();
        // Set only after the insert succeeded. Releasing the savepoint can still fail after this,
        // so the return looks at ok as well and does not hand out an ID that was undone.
        id = next;
    });
    return ok ? id : -1;
}

// Does not look up the search or an existing field first; an insert the database refuses comes
// back as false through runWrite, with its message.
bool TQNSearchDesignerDataCDS::AddNewFieldSearch(int SearchID, const QString &SearchField)
{
    return runWrite([&] {
        FbStatement insert(connection(),
                           QStringLiteral("INSERT INTO RPCONSULTACAMPOS (ID_CONSULTA, CAMPO) VALUES (:ID, :CAMPO)"));
        insert.setInt64(u"ID", SearchID);
        insert.setString(u"CAMPO", SearchField);
        insert.execute();
    });
}

bool TQNSearchDesignerDataCDS::ChangeSearchObject(int SearchID, const QString &SearchObject)
{
    if (!searchFound(SearchID))
        return false;
    return runWrite([&] {
        // Works on a copy because CompressText changes its argument in place, and the caller's
        // text is const. Readers recognise the compressed form by the missing word "object".
        QString stored = SearchObject;
        QNZLib::CompressText(stored, QNZLib::CompressionLevel::Default);
        FbStatement update(connection(),
                           QStringLiteral("UPDATE RPCONSULTA SET OBJETO_CONSULTA = :OBJETO WHERE ID_CONSULTA = :ID"));
        update.setString(u"OBJETO", stored);
        update.setInt64(u"ID", SearchID);
        update.execute();
    });
}

// The lookup comes first so that a field the search does not have gives a warning and false,
// instead of a delete that removes nothing and reports success. No transaction event is fired in
// that case.
bool TQNSearchDesignerDataCDS::DeleteFieldSearch(int SearchID, const QString &SearchField)
{
    try {
        FbStatement find(connection(),
                         QStringLiteral("SELECT CONS.CAMPO FROM RPCONSULTACAMPOS CONS "
                                        "WHERE ID_CONSULTA = :ID AND CAMPO = :CAMPO"));
        find.setInt64(u"ID", SearchID);
        find.setString(u"CAMPO", SearchField);
        find.open();
        if (!find.fetch()) {
            warning(QStringLiteral("Campo ") + SearchField + QStringLiteral(" não encontrado !"));
            return false;
        }
    } catch (const Exception &e) {
        MensagemDlg(e, mtError, mbOK, 0, mbOK);
        return false;
    }
    return runWrite([&] {
        FbStatement remove(connection(),
                           QStringLiteral("DELETE FROM RPCONSULTACAMPOS WHERE ID_CONSULTA = :ID AND CAMPO = :CAMPO"));
        remove.setInt64(u"ID", SearchID);
        remove.setString(u"CAMPO", SearchField);
        remove.execute();
    });
}

bool TQNSearchDesignerDataCDS::DeleteSearch(int SearchID)
{
    if (!searchFound(SearchID))
        return false;
    return runWrite([&] {
        // Field rows go before the search row, so none is left pointing at a search that is gone.
        // Both deletes share one savepoint: if the second fails, the field rows come back.
        FbStatement fields(connection(), QStringLiteral("DELETE FROM RPCONSULTACAMPOS WHERE ID_CONSULTA = :ID"));
        fields.setInt64(u"ID", SearchID);
        fields.execute();
        FbStatement search(connection(), QStringLiteral("DELETE FROM RPCONSULTA WHERE ID_CONSULTA = :ID"));
        search.setInt64(u"ID", SearchID);
        search.execute();
    });
}

bool TQNSearchDesignerDataCDS::EditSearch(int SearchID, const QString &SearchName, const QString &SearchDescription,
                                          TQNSearchDesignerType SearchType, const QString &UserName,
                                          const QString &FormName)
{
    if (!searchFound(SearchID))
        return false;
    return runWrite([&] {
        // Stamps only the ALTEROU columns; who inserted the search and when, and its stored
        // object, stay as they were.
        FbStatement update(connection(),
                           QStringLiteral("UPDATE RPCONSULTA SET NOMECONSULTA = :NOME, DESCRICAO = :DESCRICAO, "
                                          "TP_CONSULTA = :TIPO, ALTEROU_USUARIO = :USUARIO, ALTEROU_DATA = :DATA, "
                                          "NOMEFORM = :FORM WHERE ID_CONSULTA = :ID"));
        update.setString(u"NOME", SearchName);
        update.setString(u"DESCRICAO", SearchDescription);
        update.setString(u"TIPO", kindText(SearchType));
        update.setString(u"USUARIO", UserName);
        update.setDateTime(u"DATA", QNClock::now());
        update.setString(u"FORM", FormName);
        update.setInt64(u"ID", SearchID);
        update.execute();
    });
}

// Shows no message of its own: a database error reaches the caller as an exception, and a search
// without fields gives an empty list.
QStringList TQNSearchDesignerDataCDS::GetListFieldsSearch(int SearchID)
{
    FbStatement statement(connection(),
                          QStringLiteral("SELECT CONS.CAMPO FROM RPCONSULTACAMPOS CONS "
                                         "WHERE ID_CONSULTA = :ID ORDER BY CAMPO"));
    statement.setInt64(u"ID", SearchID);
    statement.open();
    QStringList fields;
    while (statement.fetch())
        fields << statement.getString(0);
    return fields;
}

TSearch TQNSearchDesignerDataCDS::searchFromRow(const FbStatement &row)
{
    // The numbers are the positions in ListColumns, 0 for ID_CONSULTA up to 8 for NOMEFORM. NULL
    // becomes an empty string or an invalid date, so callers need not tell NULL from empty.
    TSearch search;
    search.SearchID = int(row.getInt64(0));
    search.SearchName = row.isNull(1) ? QString() : row.getString(1);
    search.SearchDescription = row.isNull(2) ? QString() : row.getString(2);
    // Trimmed because a fixed-width column pads with blanks: "1 " still reads as 1. NULL and text
    // that is no number both become 0, which is sdtSearchSystem.
    search.SearchType = TQNSearchDesignerType(row.isNull(3) ? 0 : row.getString(3).trimmed().toInt());
    search.SearchUserInsert = row.isNull(4) ? QString() : row.getString(4);
    search.SearchDateInsert = row.isNull(5) ? QDateTime() : row.getDateTime(5);
    search.SearchUserEdit = row.isNull(6) ? QString() : row.getString(6);
    search.SearchDateEdit = row.isNull(7) ? QDateTime() : row.getDateTime(7);
    search.SearchFormName = row.isNull(8) ? QString() : row.getString(8);
    return search;
}

QList<TSearch> TQNSearchDesignerDataCDS::GetListSearch(TQNSearchDesignerType SearchType)
{
    FbStatement statement(connection(),
                          ListColumns + QStringLiteral("WHERE TP_CONSULTA = :TIPO ORDER BY CONS.NOMECONSULTA"));
    statement.setString(u"TIPO", kindText(SearchType));
    statement.open();
    QList<TSearch> list;
    while (statement.fetch())
        list << searchFromRow(statement);
    return list;
}

std::optional<TSearch> TQNSearchDesignerDataCDS::GetSearchProperties(int SearchID)
{
    try {
        FbStatement statement(connection(), ListColumns + QStringLiteral("WHERE ID_CONSULTA = :ID"));
        statement.setInt64(u"ID", SearchID);
        statement.open();
        if (!statement.fetch()) {
            warning(notFound(SearchID));
            return std::nullopt;
        }
        return searchFromRow(statement);
    } catch (const Exception &e) {
        MensagemDlg(e, mtError, mbOK, 0, mbOK);
        return std::nullopt;
    }
}

// Unlike GetSearchProperties it stays silent when nothing matches, so it can be used to test
// whether a name is taken. Should several searches share the name, the first row fetched is
// returned, in no set order.
std::optional<TSearch> TQNSearchDesignerDataCDS::FindSearch(const QString &SearchName)
{
    FbStatement statement(connection(), ListColumns + QStringLiteral("WHERE NOMECONSULTA = :NOME"));
    statement.setString(u"NOME", SearchName);
    statement.open();
    return statement.fetch() ? std::optional(searchFromRow(statement)) : std::nullopt;
}

QString TQNSearchDesignerDataCDS::GetSearchObjectStr(int SearchID)
{
    try {
        FbStatement statement(connection(),
                              QStringLiteral("SELECT CONS.OBJETO_CONSULTA FROM RPCONSULTA CONS "
                                             "WHERE ID_CONSULTA = :ID"));
        statement.setInt64(u"ID", SearchID);
        statement.open();
        if (!statement.fetch()) {
            warning(notFound(SearchID));
            return {};
        }
        QString text = statement.isNull(0) ? QString() : statement.getString(0);
        // The same test as in StoredObjectSQL: text without "object" is taken as compressed. A
        // NULL object skips it and comes back empty, with no warning.
        if (!text.isEmpty() && !text.contains(QLatin1String("object")))
            QNZLib::DecompressText(text);
        return text;
    } catch (const Exception &e) {
        MensagemDlg(e, mtError, mbOK, 0, mbOK);
        return {};
    }
}

// Collects the rows in memory first, then writes the temporary files, zips them and removes them
// again. The files go directly into FolderTmp under fixed names, so two exports of the same search
// must not share that folder at the same time.
bool TQNSearchDesignerDataCDS::ExportSearchToZipFile(int SearchID, const QString &FileName, const QString &FolderTmp)
{
    const QDir folder(FolderTmp);
    const QString searchFile = folder.filePath(SearchPacketName(SearchID));
    const QString fieldsFile = folder.filePath(FieldsPacketName(SearchID));
    const QString iniFile = folder.filePath(ModelIni);
    // Runs before writing, after zipping and on failure. QFile::remove merely returns false for a
    // file that is not there, so it can be called at any stage.
    const auto removeTemporary = [&] {
        for (const QString &file : { searchFile, fieldsFile, iniFile })
            QFile::remove(file);
    };
    try {
        FbStatement search(connection(), QStringLiteral("SELECT * FROM RPCONSULTA R WHERE R.ID_CONSULTA = :ID"));
        search.setInt64(u"ID", SearchID);
        search.open();
        if (!search.fetch()) {
            error(QStringLiteral("Consulta ") + QString::number(SearchID)
                  + QStringLiteral(" não Encontrada - Não foi possível executar a Exportação !"));
            return false;
        }
        TQNDataPacket searchPacket = TQNDataPacket::fromColumns(search);
        // The fetch above already stands on the only row, so it is appended directly; the field
        // rows further down need a loop.
        searchPacket.appendRow(search);
        const QString name = searchPacket.Rows[0][searchPacket.indexOf(QStringLiteral("NOMECONSULTA"))].toString();
        search.close();

        FbStatement fields(
            connection(),
            QStringLiteral("SELECT * FROM RPCONSULTACAMPOS R WHERE R.ID_CONSULTA = :ID ORDER BY R.CAMPO"));
        fields.setInt64(u"ID", SearchID);
        fields.open();
        TQNDataPacket fieldsPacket = TQNDataPacket::fromColumns(fields);
        while (fields.fetch())
            fieldsPacket.appendRow(fields);

        // Clears what an earlier run may have left, so that no old ini entries are carried into
        // the new one.
        removeTemporary();
        searchPacket.saveToFile(searchFile);
        QStringList entries{ searchFile };
        if (!fieldsPacket.Rows.isEmpty()) {
            fieldsPacket.saveToFile(fieldsFile);
            entries << fieldsFile;
        }
        TIniFile ini(iniFile);
        ini.WriteString(ModelSection, QStringLiteral("NOME"), name);
        ini.WriteString(ModelSection, QStringLiteral("RPCONSULTA"), SearchPacketName(SearchID));
        // The key is written even without field rows; the import reads an empty value as "this
        // search has no fields" and does not look for a packet.
        ini.WriteString(ModelSection, QStringLiteral("RPCONSULTACAMPOS"),
                        fieldsPacket.Rows.isEmpty() ? QString() : FieldsPacketName(SearchID));
        entries << iniFile;

        TQNZip zip;
        zip.setShowProgressDialog(false);
        zip.setAddOptions({});
        zip.setFilename(FileName);
        zip.setFileSpecList(entries);
        const int added = zip.Add();
        removeTemporary();
        // Every listed file must be in the archive: three when the search has fields, two when it
        // has none. A smaller count is treated as a failure although Add itself raised nothing.
        if (added != entries.size())
            throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + FileName);
        return true;
    } catch (const Exception &e) {
        removeTemporary();
        MensagemDlg(e, mtError, mbOK, 0, mbOK);
        return false;
    }
}

// Returns -1 for a wrong format, a refusal by the user or an error, and the new ID otherwise. The
// database is not touched until the user has answered yes. The hourglass is taken down before each
// message box here.
int TQNSearchDesignerDataCDS::ImportSearchFromZipFile(const QString &FileName, const QString &FolderTmp,
                                                      const QString &UserName)
{
    WaitCursor wait;
    try {
        // A private folder of our own: nothing the archive names can land
        // elsewhere, and nothing left there before is read.
        QTemporaryDir privateFolder(
            QDir(FolderTmp.isEmpty() ? QDir::tempPath() : FolderTmp).filePath(QStringLiteral("modelo-XXXXXX")));
        if (!privateFolder.isValid())
            throw Exception(QStringLiteral("Não foi possível criar a pasta temporária em ") + FolderTmp);
        const QString folder = privateFolder.path();

        TQNZip zip;
        zip.setShowProgressDialog(false);
        zip.setExtractOptions({});
        // Answers the archive's prompts itself, so extraction does not stop to ask.
        zip.setOnPrompt([](const ZipPrompt &) { return int(ZipPrompt::Ok); });
        zip.setFilename(FileName);

        const auto wrongModel = [&wait] {
            wait.restore();
            MensagemDlg(WrongModel, mtInformation, mbOK, 0, mbOK);
            return -1;
        };
        // The ini has to come first, because the packet names are known only from it.
        if (!extractEntry(zip, folder, ModelIni))
            return wrongModel();
        TIniFile ini(QDir(folder).filePath(ModelIni));
        const QString name = ini.ReadString(ModelSection, QStringLiteral("NOME"), QString());
        const QString searchName = ini.ReadString(ModelSection, QStringLiteral("RPCONSULTA"), QString());
        const QString fieldsName = ini.ReadString(ModelSection, QStringLiteral("RPCONSULTACAMPOS"), QString());
        // The order of the tests matters: the name is checked before it is used as an archive
        // entry and as a path. A name such as "C0007.XML" goes on to extraction, anything else
        // ends as a wrong model.
        if (name.isEmpty() || !isPacketName(searchName) || !extractEntry(zip, folder, searchName))
            return wrongModel();
        const TQNDataPacket search = TQNDataPacket::loadFromFile(QDir(folder).filePath(searchName));
        // Later code reads Rows[0] without asking again, so a packet without rows must stop here.
        if (search.Rows.isEmpty() || search.indexOf(QStringLiteral("NOMECONSULTA")) < 0)
            return wrongModel();
        // Stays unset when the model names no fields packet. A packet that is named but cannot be
        // extracted rejects the whole model instead of importing the search without its fields.
        std::optional<TQNDataPacket> fields;
        if (!fieldsName.isEmpty()) {
            if (!isPacketName(fieldsName) || !extractEntry(zip, folder, fieldsName))
                return wrongModel();
            fields = TQNDataPacket::loadFromFile(QDir(folder).filePath(fieldsName));
        }

        // The SQL the model brings is shown before anything is stored.
        QString question = QStringLiteral("Confirma a Importação do Modelo de Consulta-> ") + name;
        const int object = search.indexOf(QStringLiteral("OBJETO_CONSULTA"));
        // A packet without the column gives index -1, and then the question shows the name alone.
        const QString sql = object < 0 ? QString() : StoredObjectSQL(search.Rows[0][object].toByteArray());
        if (!sql.isEmpty())
            question += QStringLiteral("\n\n") + sql;
        wait.restore();
        // No is the default button, and closing the box with any answer but yes also ends without
        // storing.
        if (MensagemDlg(question, mtConfirmation, mbYes | mbNo, 0, mbNo) != mrYes)
            return -1;
        wait.show();
        return storeImport(search, fields ? &*fields : nullptr, UserName);
    } catch (const Exception &e) {
        wait.restore();
        MensagemDlg(e.message(), mtInformation, mbOK, 0, mbOK);
        return -1;
    }
}

// Expects at least one row in search; fields may be null. The search row and its field rows are
// written in one runWrite, so a bad field row also takes back the search and the remembered ID.
int TQNSearchDesignerDataCDS::storeImport(const TQNDataPacket &search, const TQNDataPacket *fields,
                                          const QString &UserName)
{
    int id = -1;
    const bool ok = runWrite([&] {
        const int next = nextSearchId();
        // The packet's columns that the table has; the insertion ones are ours.
        FbStatement columns(connection(), QStringLiteral("SELECT * FROM RPCONSULTA P WHERE ID_CONSULTA = -1"));
        QStringList names;
        QList<int> sources;
        for (int i = 0; i < columns.columnCount(); ++i) {
            const QString column = columns.column(i).name;
            const int source = search.indexOf(column);
            // These three get fresh values: the new ID, the importing user and the current time.
            // Leaving them in would also name them twice in the INSERT.
            if (source < 0 || column == QLatin1String("ID_CONSULTA") || column == QLatin1String("INCLUIU_USUARIO")
                || column == QLatin1String("INCLUIU_DATA"))
                continue;
            // names and sources run in parallel. If the packet has ID_CONSULTA at 0, an unknown
            // column at 1 and NOMECONSULTA at 2, names holds NOMECONSULTA and sources holds 2, and
            // the SQL gains ", NOMECONSULTA" and ", :NOMECONSULTA".
            names << column;
            sources << source;
        }
        QStringList values;
        for (const QString &column : names)
            values << QLatin1Char(':') + column;
        FbStatement insert(
            connection(),
            QStringLiteral("INSERT INTO RPCONSULTA (ID_CONSULTA, INCLUIU_USUARIO, INCLUIU_DATA")
                + (names.isEmpty() ? QString() : QStringLiteral(", ") + names.join(QStringLiteral(", ")))
                + QStringLiteral(") VALUES (:ID_CONSULTA, :INCLUIU_USUARIO, :INCLUIU_DATA")
                + (values.isEmpty() ? QString() : QStringLiteral(", ") + values.join(QStringLiteral(", ")))
                + QLatin1Char(')'));
        insert.setInt64(u"ID_CONSULTA", next);
        insert.setString(u"INCLUIU_USUARIO", UserName);
        insert.setDateTime(u"INCLUIU_DATA", QNClock::now());
        const QVariantList &row = search.Rows[0];
        for (int i = 0; i < names.size(); ++i) {
            const QVariant &value = row[sources[i]];
            // NULL is tested first so that it stays NULL, and byte arrays are bound as bytes so
            // that binary content does not pass through a text conversion.
            if (!value.isValid() || value.isNull())
                insert.setNull(names[i]);
            else if (value.typeId() == QMetaType::QByteArray)
                insert.setBytes(names[i], value.toByteArray());
            else
                insert.setValue(names[i], value);
        }
        insert.execute();

        if (fields) {
            const int campo = fields->indexOf(QStringLiteral("CAMPO"));
            // Rows without a CAMPO column cannot be stored, and raising here undoes the search
            // inserted above. An empty packet may lack the column, since the loop below then never
            // uses the index -1.
            if (campo < 0 && !fields->Rows.isEmpty())
                throw Exception(WrongModel);
            // Prepared once and executed for each row with new values. The rows take the new ID;
            // whatever ID the packet carries is ignored.
            FbStatement field(connection(),
                              QStringLiteral("INSERT INTO RPCONSULTACAMPOS (ID_CONSULTA, CAMPO) VALUES (:ID, :CAMPO)"));
            for (const QVariantList &fieldRow : fields->Rows) {
                field.setInt64(u"ID", next);
                field.setString(u"CAMPO", fieldRow[campo].toString());
                field.execute();
            }
        }
        id = next;
    });
    return ok ? id : -1;
}
