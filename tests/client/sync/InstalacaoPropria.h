#pragma once

#include "client/sync/CartaoBNDESCodigo.h"
#include "qn/utils/QNEnvironment.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

// The card codes' key is kept per installation, named by the program folder:
// a test program holding one of these is an installation of its own, so that
// programs running at once never replace each other's key file. The key
// file goes with it.
class InstalacaoPropria
{
public:
    InstalacaoPropria()
    {
        if (!m_pasta.isValid())
            qFatal("Could not make the installation folder");
        qputenv(QNEnvironment::HomeVariable, QFile::encodeName(m_pasta.path()));
        QStandardPaths::setTestModeEnabled(true);
        qputenv("TAVIMOR_PASSWORD_STORE", "file");
    }
    ~InstalacaoPropria() { QFile::remove(TCodigoSegurancaCartao::ArquivoReserva()); }
    InstalacaoPropria(const InstalacaoPropria &) = delete;
    InstalacaoPropria &operator=(const InstalacaoPropria &) = delete;

private:
    QTemporaryDir m_pasta;
};
