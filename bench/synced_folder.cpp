// The start-up benchmark's logged-in client: a program folder synchronised
// with the demo company (the journeys' first synchronisation, user DEMO),
// copied to DEST for bench/startup.sh to log in on with the demo region and
// its password. bench_synced_folder DEST
#include "client/shell/Menu.h"
#include "journeys/Journey.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

bool copiarPasta(const QString &origem, const QString &destino)
{
    QDirIterator arquivos(origem, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (arquivos.hasNext()) {
        const QString arquivo = arquivos.next();
        const QString copia = destino + u'/' + QDir(origem).relativeFilePath(arquivo);
        QFile::remove(copia);
        if (!QDir().mkpath(QFileInfo(copia).path()) || !QFile::copy(arquivo, copia))
            return false;
    }
    return true;
}

class PastaSincronizada : public QObject
{
    Q_OBJECT

public:
    explicit PastaSincronizada(QString destino)
        : m_destino(std::move(destino))
    {
    }

private slots:
    void sincronizarECopiar()
    {
        Journey j;
        QVERIFY(j.firstSynchronisation());
        // The file closed by the engine before it is copied.
        QVERIFY(j.menu().BancoLocal().DesconectarBancoDados());
        QVERIFY(copiarPasta(j.programFile(QString()), m_destino));
        j.menu().BancoLocal().ReconectarBancoDados();
    }

private:
    QString m_destino;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    PastaSincronizada teste(QFile::decodeName(argv[1]));
    const char *argumentos[] = { "bench_synced_folder", "-silent" };
    return QTest::qExec(&teste, 2, const_cast<char **>(argumentos));
}

#include "synced_folder.moc"
