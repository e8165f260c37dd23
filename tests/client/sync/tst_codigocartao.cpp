#include "InstalacaoPropria.h"

#include "platform/Exception.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTest>
#include <QThread>

#include <latch>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

class tst_CodigoCartao : public QObject
{
    Q_OBJECT

private slots:
    // Programs that find no key at the same moment end with one key, the
    // one the file keeps: the key in Base64, readable by its owner alone.
    // Otherwise the codes one sealed would not open with the others' key.
    void chaveCriadaUmaVezEntreCriadores()
    {
        InstalacaoPropria instalacao;
        const QString caminho = TCodigoSegurancaCartao::ArquivoReserva();
        constexpr int Rodadas = 5;
        constexpr int Criadores = 4;
        constexpr auto Permissoes = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
            | QFileDevice::WriteOther | QFileDevice::ExeOther;
        for (int rodada = 0; rodada < Rodadas; ++rodada) {
            QFile::remove(caminho);
            std::latch largada(Criadores);
            std::vector<QByteArray> chaves(Criadores);
            std::vector<QString> erros(Criadores);
            std::vector<std::unique_ptr<QThread>> criadores;
            for (int i = 0; i < Criadores; ++i) {
                criadores.emplace_back(QThread::create([&, i] {
                    largada.arrive_and_wait();
                    try {
                        chaves[i] = TCodigoSegurancaCartao::ChaveLocal();
                    } catch (const Exception &erro) {
                        erros[i] = erro.message();
                    }
                }));
                criadores.back()->start();
            }
            for (const auto &criador : criadores)
                criador->wait();

            QFile arquivo(caminho);
            QVERIFY(arquivo.open(QIODevice::ReadOnly));
            const QByteArray guardada = arquivo.readAll();
            QCOMPARE(QByteArray::fromBase64(guardada).size(), 32); // AES-256
            QCOMPARE(arquivo.permissions() & Permissoes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            for (int i = 0; i < Criadores; ++i) {
                QCOMPARE(erros[i], QString());
                QCOMPARE(chaves[i].toBase64(), guardada);
            }
            QVERIFY(!QFile::exists(caminho + u".trava"_s));
        }
    }

    // The lock of a program that ended while making the key holds no one
    // back: the next program makes it at once.
    void travaDeProgramaEncerradoNaoPrende()
    {
        InstalacaoPropria instalacao;
        const QString caminho = TCodigoSegurancaCartao::ArquivoReserva();
        QProcess encerrado;
        encerrado.start(u"true"_s);
        QVERIFY(encerrado.waitForStarted());
        const qint64 pid = encerrado.processId();
        QVERIFY(encerrado.waitForFinished());
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        QFile trava(caminho + u".trava"_s);
        QVERIFY(trava.open(QIODevice::WriteOnly));
        trava.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
                    + QSysInfo::machineHostName().toUtf8() + '\n');
        trava.close();

        QElapsedTimer relogio;
        relogio.start();
        const QByteArray chave = TCodigoSegurancaCartao::ChaveLocal();
        // Not the 30 s a live program's lock is waited for.
        QVERIFY2(relogio.elapsed() < 15000, qPrintable(QString::number(relogio.elapsed())));
        QFile arquivo(caminho);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QCOMPARE(arquivo.readAll(), chave.toBase64());
    }
};

QTEST_GUILESS_MAIN(tst_CodigoCartao)
#include "tst_codigocartao.moc"
