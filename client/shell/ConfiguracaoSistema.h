#pragma once

#include <QString>

// The main settings file "Tavimor-ZorirOdedoza.ini" in the program folder.
// Every reader opens the file for its one read and takes its own default
// (the readers of one key may differ); every writer replaces only its key's
// line; writing an empty text removes the key, so that its readers' defaults
// apply. A missing file, section or key gives the default. The database
// section is read and written by BancoDados.
namespace ConfiguracaoSistema {

QString ArquivoIni();

// The defaults the readers of "CONF. INTERNET" use.
inline constexpr const char *PortaPadraoSincronismo = "9000";
inline constexpr const char *PortaPadraoHistorico = "8091";
// The company server's address when the file names none: TAVIMOR_SERVER_ADDRESS
// when set, else "127.0.0.1" (where the demo server listens).
QString EnderecoServidorPadrao();

// A key's text as a whole number, as the synchronisation reads the port,
// months and message counts; raises Exception ("'x' não é um valor inteiro
// válido") when it is not one.
int ParaInteiro(const QString &texto);

// Raises Exception naming the field `campo` when `valor` cannot be kept in
// the file (a line break, a character Windows-1252 cannot hold), so that a
// save is refused before anything is written.
void VerificarValor(const QString &campo, const QString &valor);
// The company server's address: empty (the default applies), a host name or
// IP address, or a base URL (https://host:port) as the synchronisation takes
// it; raises Exception naming the field otherwise (blanks inside, a scheme
// other than http or https).
void VerificarEndereco(const QString &campo, const QString &endereco);
// The equipment number: a whole number from 1 up; raises Exception naming the
// field otherwise (empty included).
int VerificarEquipamento(const QString &campo, const QString &texto);
// The company server's port: empty (the default applies) or a whole number
// from 1 to 65535; raises Exception naming the field otherwise.
void VerificarPorta(const QString &campo, const QString &porta);

// "CONF. INTERNET": the company server of the synchronisation.
QString LerEnderecoIP(const QString &padrao);
QString LerPorta(const QString &padrao);
void GravarEnderecoIP(const QString &endereco);
void GravarPorta(const QString &porta);
// TAMANHO_MAXIMO_RESPOSTA: the most one reply of the company server may
// hold, in MB once inflated. Its text as bytes: 256 MB when empty, not a
// whole number, below 1 or beyond 1 TB.
inline constexpr const char *ChaveTamanhoMaximoResposta = "TAMANHO_MAXIMO_RESPOSTA";
qsizetype TamanhoMaximoResposta(const QString &texto);
// MESES and NUMPEDIDOS ("2" each), texts as stored.
QString LerMeses();
QString LerNumPedidos();

// "MENSAGEM": ULTIMASMENS ("50") and USUARIO ("0"), texts as stored.
QString LerUltimasMensagens();
QString LerUsuarioMensagem();

// "ID_EQUIPAMENTO": the equipment number; 0 (also for a text that is not a
// whole number) when none is configured.
int LerIdEquipamento();
void GravarIdEquipamento(int idEquipamento);

// "ICONE PROGRAMA"/LOCAL: the program window's icon file, empty for the
// program's own icon.
QString LerIconePrograma();
void GravarIconePrograma(const QString &caminho);

// "COR PROGRAMA"/COR: a colour text (a colour name or "$" and eight
// hexadecimal digits); empty when none was chosen.
QString LerCorPrograma();
void GravarCorPrograma(const QString &cor);

// "PEDIDOS"/CORESPROD: colours per product, 1 when missing or not a number.
int LerCoresProduto();
// "PEDIDO"/"IMPRIMIR DUPLICATA": true when missing.
bool LerImprimirDuplicata();

} // namespace ConfiguracaoSistema
