/*
 * Holds the expected database schema as compile-time data, to be compared with what the catalogue
 * reports. Each table has an array of columns and, if it has a key, an array of key column names;
 * kTables joins them with the table and constraint names through views and spans. Nothing is
 * copied or allocated, and the arrays have static storage, so the views stay valid for the whole
 * run. A change to a table is made in its arrays, while a new table also needs a row in kTables
 * and new totals in the assertions at the end.
 */
#pragma once

#include <algorithm>
#include <iterator>
#include <span>
#include <string_view>

// The local database as the creation script must leave it: every table in
// script order, its primary key and its columns in order.
// - type: the column type as the catalogue describes it (RDB$FIELDS), e.g.
//   "NUMERIC(18,0)", "VARCHAR(250)", "TIMESTAMP", "BLOB SUB_TYPE BINARY";
//   text columns use the database character set.
// - primaryKey: the constraint name; empty when the engine names the key
//   itself (INTEG_n) or when keyColumns is empty (a table without a key).
// - defaultValue: the literal of the column's DEFAULT clause, empty when none.
namespace SchemaExpectation {

// An enum class rather than a bool, so a column row reads NotNull instead of a bare true.
enum class Nullability { Nullable, NotNull };

// An aggregate filled by position. Most rows give just the name and type and take the two
// defaults: nullable, without a DEFAULT clause.
struct Column
{
    // The views point at string literals, which live as long as the program.
    std::string_view name;
    // Length, precision and scale are part of the text, so VARCHAR(250) and VARCHAR(255) are
    // different types in a comparison.
    std::string_view type;
    // Must be written out when a default value follows, because the members are filled in order.
    Nullability nullability = Nullability::Nullable;
    // Kept as text even for a number: a default of zero is "0", which is not the same as the empty
    // view for no default.
    std::string_view defaultValue = {};
};

// Refers to arrays held elsewhere and owns nothing. Copying a Table copies the views and spans,
// not the columns.
struct Table
{
    // Also the name of the table's arrays in detail, where the key array adds _KEY.
    std::string_view name;
    // Two tables have key columns but no name here, so an empty name alone does not prove that a
    // table has no key.
    std::string_view primaryKey;
    // The order matters: it is the order of the columns within the key, which need not follow
    // their order in the table.
    std::span<const std::string_view> keyColumns;
    // The span takes its length from the array, so adding a column needs no count to be changed.
    std::span<const Column> columns;
};

namespace detail {

// Short names for the rows below, which would otherwise repeat Nullability:: on each key column.
inline constexpr auto NotNull = Nullability::NotNull;
// Needed only by rows that also give a default, since a column is nullable when nothing is said.
inline constexpr auto Nullable = Nullability::Nullable;

// An array even for a single column, so that simple and composite keys both convert to the span in
// Table.
inline constexpr std::string_view USUARIO_KEY[] = { "ID_USUARIO" };
// The BO_ columns hold one character and may be null, so a reader must handle a third state. The
// order summary test, for one, expects 'S' in BO_IMPRIMIR_RESUMO_PEDIDO to print, and both 'N' and
// null not to.
inline constexpr Column USUARIO[] = {
    { "ID_USUARIO", "NUMERIC(18,0)", NotNull },
    { "LOGIN", "VARCHAR(250)" },
    { "NOME", "VARCHAR(250)" },
    { "SENHA", "VARCHAR(250)" },
    { "ID_GRUPO", "NUMERIC(18,0)" },
    { "TP_CARGO", "VARCHAR(255)" },
    { "BO_USUARIO_PRINCIPAL", "VARCHAR(1)" },
    { "BO_ENVIA_MENSAGEM", "VARCHAR(1)" },
    { "BO_TRANSFERIR_ANEXO_LINHADADOS", "VARCHAR(1)" },
    { "BO_IMPRIMIR_PEDIDO", "VARCHAR(1)" },
    { "BO_IMPRIMIR_RESUMO_PEDIDO", "VARCHAR(1)" },
    { "BO_IMPRIMIR_TABELA_PRECO", "VARCHAR(1)" },
    { "BO_VISUALIZAR_COMISSAO", "VARCHAR(1)" },
    { "BO_INFORMAR_SENHA", "VARCHAR(1)" },
};

inline constexpr std::string_view GRUPO_KEY[] = { "ID_GRUPO" };
// Matches USUARIO.ID_GRUPO in type. That column is nullable, so a user may have no group.
inline constexpr Column GRUPO[] = {
    { "ID_GRUPO", "NUMERIC(18,0)", NotNull },
    { "NOME", "VARCHAR(250)" },
};

inline constexpr std::string_view REGIAO_KEY[] = { "ID_REGIAO" };
// Two columns to a line here; they are still read left to right, so ID_EMPRESA is third and
// VL_MINIMO_PEDIDO fourth. The minimum values are nullable, which keeps no minimum recorded
// distinct from a minimum of 0.
inline constexpr Column REGIAO[] = {
    { "ID_REGIAO", "NUMERIC(18,0)", NotNull }, { "DS_REGIAO", "VARCHAR(250)" },
    { "ID_EMPRESA", "NUMERIC(18,0)" },         { "VL_MINIMO_PEDIDO", "NUMERIC(8,2)" },
    { "VL_MINIMO_DUPLICATA", "NUMERIC(8,2)" }, { "VL_MINIMO_BOLETO", "NUMERIC(8,2)" },
};

inline constexpr std::string_view ROTA_KEY[] = { "ID_ROTA" };
// Three columns to the first line. ID_REGIAO comes third and is nullable here, while in
// ROTAPLANEJAMENTO it is part of the key and must be filled.
inline constexpr Column ROTA[] = {
    { "ID_ROTA", "NUMERIC(18,0)", NotNull }, { "DS_ROTA", "VARCHAR(250)" },    { "ID_REGIAO", "NUMERIC(18,0)" },
    { "DT_INICIO_ROTA", "TIMESTAMP" },       { "DT_FINAL_ROTA", "TIMESTAMP" },
};

// All three columns together identify a row: customer 10 may appear in routes 1 and 2, but not
// twice in route 1 for the same region.
inline constexpr std::string_view ROTAPLANEJAMENTO_KEY[] = { "ID_ROTA", "ID_REGIAO", "ID_PESSOA" };
// NR_ROTEIRO is outside the key and nullable, so the table itself does not stop two customers of
// one route from having the same number.
inline constexpr Column ROTAPLANEJAMENTO[] = {
    { "ID_ROTA", "NUMERIC(18,0)", NotNull },   { "ID_REGIAO", "NUMERIC(18,0)", NotNull },
    { "ID_PESSOA", "NUMERIC(18,0)", NotNull }, { "NR_ROTEIRO", "NUMERIC(18,0)" },
    { "BO_COMPLEMENTAR", "VARCHAR(1)" },
};

// The pair is the key, so one city may belong to several regions and is listed at most once in
// each.
inline constexpr std::string_view CIDADE_REGIAO_KEY[] = { "ID_REGIAO", "CODCID" };
// CODCID is text, as it is in CIDADE and ENDERECO; it is NotNull here because it belongs to the
// key.
inline constexpr Column CIDADE_REGIAO[] = {
    { "ID_REGIAO", "NUMERIC(18,0)", NotNull },
    { "CODCID", "VARCHAR(250)", NotNull },
    { "BO_EXCECAO_CONTRATO", "VARCHAR(1)" },
};

inline constexpr std::string_view TABELA_SINCRONISMO_KEY[] = { "ID_TABELASINCRONISMO" };
// DT_SINCRONISMO is nullable, so a row can exist before any time has been recorded in it. DS_NOME
// is not declared unique by the key, which covers the id only.
inline constexpr Column TABELA_SINCRONISMO[] = {
    { "ID_TABELASINCRONISMO", "NUMERIC(18,0)", NotNull },
    { "DS_NOME", "VARCHAR(250)" },
    { "DT_SINCRONISMO", "TIMESTAMP" },
};

inline constexpr std::string_view RPFILTRO_KEY[] = { "ID_FILTRO" };
// The filter and its ordering are binary blobs, so their contents cannot be checked through this
// schema, only that the columns exist with that subtype. The INCLUIU_ and ALTEROU_ pairs store the
// user as text, not as a USUARIO id.
inline constexpr Column RPFILTRO[] = {
    { "ID_FILTRO", "NUMERIC(18,0)", NotNull },
    { "NOMEFILTRO", "VARCHAR(250)" },
    { "FORMULARIO_ORIGEM", "VARCHAR(250)" },
    { "DESCRICAO_FORMULARIO", "VARCHAR(250)" },
    { "COMPONENTE_FILTRO", "VARCHAR(250)" },
    { "BO_PUBLICO", "VARCHAR(1)" },
    { "INCLUIU_USUARIO", "VARCHAR(250)" },
    { "INCLUIU_DATA", "TIMESTAMP" },
    { "ALTEROU_USUARIO", "VARCHAR(250)" },
    { "ALTEROU_DATA", "TIMESTAMP" },
    { "OBJETO_FILTRO", "BLOB SUB_TYPE BINARY" },
    { "OBJETO_ORDENACAO", "BLOB SUB_TYPE BINARY" },
    { "SISTEMA", "VARCHAR(250)" },
};

inline constexpr std::string_view MENSAGEM_KEY[] = { "ID_MENSAGEM" };
// ID_SINCRONISMO defaults to 0 here, so an INSERT that leaves the column out stores 0 rather than
// null. An explicit NULL is still accepted, since a default does not make a column NOT NULL. TEXTO
// is a binary blob, so the database does not convert its character set.
inline constexpr Column MENSAGEM[] = {
    { "ID_MENSAGEM", "NUMERIC(18,0)", NotNull }, { "ID_ATENDIMENTO", "NUMERIC(18,0)" },
    { "ID_REMETENTE", "NUMERIC(18,0)" },         { "DH_ENVIO", "TIMESTAMP" },
    { "TIPO_MENSAGEM", "VARCHAR(255)" },         { "ASSUNTO", "VARCHAR(250)" },
    { "TEXTO", "BLOB SUB_TYPE BINARY" },         { "DH_MENSAGEM", "TIMESTAMP" },
    { "PRIORIDADE_MENSAGEM", "VARCHAR(255)" },   { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
};

// The key is an id of its own and not message plus recipient, so the schema does not prevent the
// same recipient from appearing twice for one message.
inline constexpr std::string_view MENSAGEM_DESTINO_KEY[] = { "ID_MENSAGEMDESTINO" };
// ID_DESTINATARIO, NOME_EMAIL and EMAIL are all nullable, so a row can name its recipient by id,
// by address or by both. Receipt and reading have separate times.
inline constexpr Column MENSAGEM_DESTINO[] = {
    { "ID_MENSAGEMDESTINO", "NUMERIC(18,0)", NotNull },
    { "ID_MENSAGEM", "NUMERIC(18,0)" },
    { "ID_DESTINATARIO", "NUMERIC(18,0)" },
    { "NOME_EMAIL", "VARCHAR(250)" },
    { "EMAIL", "VARCHAR(250)" },
    { "DH_RECEBIMENTO", "TIMESTAMP" },
    { "DH_LEITURA", "TIMESTAMP" },
    { "BO_LIDA", "VARCHAR(1)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
};

inline constexpr std::string_view ANEXO_KEY[] = { "ID_ANEXO" };
// The file's bytes are in CONTEUDO itself, with the size beside them in TAMANHO_ARQUIVO.
// ID_ATENDIMENTO and ID_MENSAGEM are both nullable, so an attachment can hang on either one, and
// the schema does not demand that one be set.
inline constexpr Column ANEXO[] = {
    { "ID_ANEXO", "NUMERIC(18,0)", NotNull },
    { "DS_ANEXO", "VARCHAR(250)" },
    { "NOME_ARQUIVO", "VARCHAR(250)" },
    { "TP_CONTEUDO", "VARCHAR(100)" },
    { "TAMANHO_ARQUIVO", "NUMERIC(18,0)" },
    { "CONTEUDO", "BLOB SUB_TYPE BINARY" },
    { "ID_ATENDIMENTO", "NUMERIC(18,0)" },
    { "ID_MENSAGEM", "NUMERIC(18,0)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
};

// The customer's key is called ID_PESSOA, and the other tables refer to a customer by that name.
inline constexpr std::string_view CLIENTE_KEY[] = { "ID_PESSOA" };
// Only the key is required. The history test relies on this when it inserts a customer with
// nothing but ID_PESSOA and RAZAO_SOCIAL. VL_RECEITA_ANUAL has precision 12, against 8 for
// VL_CAPITAL, so the two types must not be made alike.
inline constexpr Column CLIENTE[] = {
    { "ID_PESSOA", "NUMERIC(18,0)", NotNull },
    { "RAZAO_SOCIAL", "VARCHAR(250)" },
    { "FANTASIA", "VARCHAR(250)" },
    { "TP_CLIENTE", "VARCHAR(255)" },
    { "CNPJ", "VARCHAR(250)" },
    { "CPF", "VARCHAR(250)" },
    { "RG", "VARCHAR(250)" },
    { "DT_CADASTRO", "TIMESTAMP" },
    { "DT_FUNDACAO", "TIMESTAMP" },
    { "NR_FUNCIONARIOS", "NUMERIC(18,0)" },
    { "AREA_FISICA_COMERCIAL", "NUMERIC(8,2)" },
    { "AREA_FISICA_ESTOQUE", "NUMERIC(8,2)" },
    { "VL_CAPITAL", "NUMERIC(8,2)" },
    { "VL_RECEITA_ANUAL", "NUMERIC(12,2)" },
    { "SITUACAO", "VARCHAR(255)" },
    { "CAMPOS_ALTERADOS", "VARCHAR(250)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
    { "TP_SEXO", "VARCHAR(250)" },
    { "REGIME_APURACAO_ICMS", "VARCHAR(255)" },
    { "BO_CONSUMIDOR_FINAL", "VARCHAR(1)" },
    { "BO_MICROEMPREENDEDOR", "VARCHAR(1)" },
    { "BO_POSSUI_DESCONTO_ICMS", "VARCHAR(1)" },
    { "BO_POSSUI_DESCONTO_IPI", "VARCHAR(1)" },
    { "BO_POSSUI_DESCONTO_PISCOFINS", "VARCHAR(1)" },
    { "BO_CALCULA_ICMS_SUBST", "VARCHAR(1)" },
    { "ID_REGIAO", "NUMERIC(18,0)" },
    { "REGIME_APURACAO_PISCOFINS", "VARCHAR(255)" },
    { "ID_RAMO_ATIVIDADE_INTERNO", "NUMERIC(18,0)" },
    { "BO_CLIENTEPOTENCIAL", "VARCHAR(1)" },
    { "SITUACAO_COMERCIAL", "VARCHAR(70)" },
};

inline constexpr std::string_view CONTATO_KEY[] = { "ID_CONTATO" };
// Has no customer column: a contact is tied to its customers through CLIENTE_CONTATO, which is why
// the history test inserts into both tables before it expects to see ANA.
inline constexpr Column CONTATO[] = {
    { "ID_CONTATO", "NUMERIC(18,0)", NotNull },
    { "DS_NOME", "VARCHAR(250)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
    { "CAMPOS_ALTERADOS", "VARCHAR(250)" },
    { "TP_STATUS", "VARCHAR(70)" },
};

// The contact comes before the customer in this key. An index in that order serves a search by
// contact directly, but not one by ID_PESSOA alone.
inline constexpr std::string_view CLIENTE_CONTATO_KEY[] = { "ID_CONTATO", "ID_PESSOA" };
// A link row that also has its own ID_SINCRONISMO, apart from the one in CONTATO. A link inserted
// without it starts at 0.
inline constexpr Column CLIENTE_CONTATO[] = {
    { "ID_CONTATO", "NUMERIC(18,0)", NotNull },
    { "ID_PESSOA", "NUMERIC(18,0)", NotNull },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
};

inline constexpr std::string_view ENDERECO_KEY[] = { "ID_ENDERECO" };
// The BO_ENDERECO_ columns are VARCHAR(250), unlike the VARCHAR(1) of BO_ columns in USUARIO, so
// the prefix does not settle the length. LATITUDE and LONGITUDE are DOUBLE PRECISION here and
// NUMERIC(18,15) in ATENDIMENTO; a comparison between the two can differ by rounding.
inline constexpr Column ENDERECO[] = {
    { "ID_ENDERECO", "NUMERIC(18,0)", NotNull },
    { "ID_TPLOGRADOURO", "NUMERIC(18,0)" },
    { "CNPJ_ENTREGA", "VARCHAR(250)" },
    { "CPF_ENTREGA", "VARCHAR(250)" },
    { "INSC_ESTADUAL", "VARCHAR(250)" },
    { "DS_LOGRADOURO", "VARCHAR(250)" },
    { "NR_LOGRADOURO", "VARCHAR(250)" },
    { "BAIRRO", "VARCHAR(250)" },
    { "CEP", "VARCHAR(250)" },
    { "CODCID", "VARCHAR(250)" },
    { "COMPLEMENTO", "VARCHAR(250)" },
    { "LATITUDE", "DOUBLE PRECISION" },
    { "LONGITUDE", "DOUBLE PRECISION" },
    { "ID_PESSOA", "NUMERIC(18,0)" },
    { "INSC_SUFRAMA", "VARCHAR(250)" },
    { "DT_VALIDADE_SUFRAMA", "TIMESTAMP" },
    { "BO_ENDERECO_ENTREGA", "VARCHAR(250)" },
    { "BO_ENDERECO_COBRANCA", "VARCHAR(250)" },
    { "BO_ENDERECO_PRINCIPAL", "VARCHAR(250)" },
    { "BO_ENDERECO_RETIRADA", "VARCHAR(250)" },
    { "BO_ENDERECO_FATURAMENTO", "VARCHAR(250)" },
    { "BO_ENDERECO_CORRESPONDENCIA", "VARCHAR(250)" },
    { "TP_STATUS", "VARCHAR(255)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
    { "CAMPOS_ALTERADOS", "VARCHAR(250)" },
    { "CEI", "VARCHAR(250)" },
};

inline constexpr std::string_view ENDERECO_EMAIL_KEY[] = { "ID_ENDERECO_EMAIL" };
// ID_ENDERECO and ID_CONTATO are both nullable, so an e-mail can belong to an address or to a
// contact. TP_STATUS is 25 characters here, against 255 in ENDERECO and 70 in CONTATO.
inline constexpr Column ENDERECO_EMAIL[] = {
    { "ID_ENDERECO_EMAIL", "NUMERIC(18,0)", NotNull },
    { "ID_ENDERECO", "NUMERIC(18,0)" },
    { "DS_EMAIL", "VARCHAR(250)" },
    { "TP_FINALIDADE", "VARCHAR(255)" },
    { "ID_CONTATO", "NUMERIC(18,0)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
    { "TP_STATUS", "VARCHAR(25)" },
    { "CAMPOS_ALTERADOS", "VARCHAR(250)" },
};

inline constexpr std::string_view TELEFONE_KEY[] = { "ID_TELEFONE" };
// A phone reaches its customer by way of ENDERECO or CONTATO, as there is no ID_PESSOA. In the
// history test phone 1 belongs to address 100, and that address to customer 10. NUMERO is text, so
// leading zeros survive.
inline constexpr Column TELEFONE[] = {
    { "ID_TELEFONE", "NUMERIC(18,0)", NotNull },
    { "NUMERO", "VARCHAR(250)" },
    { "TP_TELEFONE", "VARCHAR(255)" },
    { "ID_ENDERECO", "NUMERIC(18,0)" },
    { "ID_CONTATO", "NUMERIC(18,0)" },
    { "CAMPOS_ALTERADOS", "VARCHAR(250)" },
    { "TP_STATUS", "VARCHAR(25)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
};

inline constexpr std::string_view TIPO_LOGRADOURO_KEY[] = { "ID_TPLOGRADOURO" };
// ENDERECO points here through its nullable ID_TPLOGRADOURO. An inner join from the address would
// therefore drop addresses without a type.
inline constexpr Column TIPO_LOGRADOURO[] = {
    { "ID_TPLOGRADOURO", "NUMERIC(18,0)", NotNull },
    { "DS_TPLOGRADOURO", "VARCHAR(250)" },
};

// A text key, so codes that differ only in leading zeros or in spaces inside them are different
// cities.
inline constexpr std::string_view CIDADE_KEY[] = { "CODCID" };
// Each discount has a flag and a percentage in separate columns, BO_DESCONTO_ICMS with
// PC_DESCONTO_ICMS for instance. Nothing in the table ties them together, so a flag can be set
// while its percentage is null.
inline constexpr Column CIDADE[] = {
    { "CODCID", "VARCHAR(250)", NotNull },
    { "DS_CIDADE", "VARCHAR(250)" },
    { "SIGLA", "VARCHAR(250)" },
    { "PAIS", "VARCHAR(250)" },
    { "ALIQ_ICMS_CONTRIBUINTE", "NUMERIC(8,2)" },
    { "ALIQ_ICMS_CONSUMIDOR", "NUMERIC(8,2)" },
    { "BO_VER_REGIME_APUR_ICMS", "VARCHAR(1)" },
    { "BO_VER_REGIME_APUR_PISCOFINS", "VARCHAR(1)" },
    { "BO_DESCONTO_PISCOFINS", "VARCHAR(1)" },
    { "BO_DESCONTO_ICMS", "VARCHAR(1)" },
    { "BO_EXIGE_DIVIDIR_PEDIDOS", "VARCHAR(1)" },
    { "BO_CALCULA_ICMS_SUBST", "VARCHAR(1)" },
    { "PC_DESCONTO_PISCOFINS", "NUMERIC(8,2)" },
    { "PC_DESCONTO_ICMS", "NUMERIC(8,2)" },
};

inline constexpr std::string_view RAMO_ATIVIDADE_INTERNO_KEY[] = { "ID_RAMO_ATIVIDADE_INTERNO" };
// CLIENTE refers to this table by ID_RAMO_ATIVIDADE_INTERNO, which is nullable there.
inline constexpr Column RAMO_ATIVIDADE_INTERNO[] = {
    { "ID_RAMO_ATIVIDADE_INTERNO", "NUMERIC(18,0)", NotNull },
    { "DS_RAMO_ATIVIDADE_INTERNO", "VARCHAR(250)" },
    { "BO_EXIGE_CEI", "VARCHAR(1)" },
};

// The same key column as CLIENTE, so a customer has at most one summary row.
inline constexpr std::string_view CLIENTERESUMO_KEY[] = { "ID_PESSOA" };
// The first, last and largest sales each take three columns: number, date and value. Amounts are
// NUMERIC(14,2) in this table, wider than the NUMERIC(8,2) of the single entries in CONTASRECEBER
// and CHEQUEDEVOLVIDO.
inline constexpr Column CLIENTERESUMO[] = {
    { "ID_PESSOA", "NUMERIC(18,0)", NotNull },     { "SITUACAO_FISCAL", "VARCHAR(255)" },
    { "SITUACAO_CREDITO", "VARCHAR(255)" },        { "SITUACAO_COMERCIAL", "VARCHAR(255)" },
    { "NR_NF_PRIMEIRA_VENDA", "NUMERIC(18,0)" },   { "DT_NF_PRIMEIRA_VENDA", "TIMESTAMP" },
    { "VL_NF_PRIMEIRA_VENDA", "NUMERIC(14,2)" },   { "NR_NF_ULTIMA_VENDA", "NUMERIC(18,0)" },
    { "DT_NF_ULTIMA_VENDA", "TIMESTAMP" },         { "VL_NF_ULTIMA_VENDA", "NUMERIC(14,2)" },
    { "NR_NF_MAIOR_VENDA", "NUMERIC(18,0)" },      { "DT_NF_MAIOR_VENDA", "TIMESTAMP" },
    { "VL_NF_MAIOR_VENDA", "NUMERIC(14,2)" },      { "QT_CHEQUE_DEVOLVIDO", "NUMERIC(18,0)" },
    { "VL_CHEQUE_DEVOLVIDO", "NUMERIC(14,2)" },    { "QT_TOTAL_VENDA", "NUMERIC(18,0)" },
    { "VL_TOTAL_VENDA", "NUMERIC(14,2)" },         { "VL_DUPLICATAS_VENCIDAS", "NUMERIC(14,2)" },
    { "VL_DUPLICATAS_VENCENDO", "NUMERIC(14,2)" }, { "VL_DUPLICATAS_AVENCER", "NUMERIC(14,2)" },
    { "VL_TOTAL_ABERTO", "NUMERIC(14,2)" },
};

// CD_EMPRESA stands last here but first in CONDICAO_PAGAMENTO, so a check must compare each key
// with its own list and not with that of the table it refers to.
inline constexpr std::string_view CLIENTE_CONDICAO_PAGAMENTO_KEY[] = { "ID_PESSOA", "CD_CONDICAO_PGTO", "CD_EMPRESA" };
// A pure link table: its columns are the key columns, in the same order, so a row says nothing
// beyond the fact that it exists.
inline constexpr Column CLIENTE_CONDICAO_PAGAMENTO[] = {
    { "ID_PESSOA", "NUMERIC(18,0)", NotNull },
    { "CD_CONDICAO_PGTO", "VARCHAR(255)", NotNull },
    { "CD_EMPRESA", "NUMERIC(18,0)", NotNull },
};

inline constexpr std::string_view CHEQUEDEVOLVIDO_KEY[] = { "ID_CHEQUEDEVOLVIDO" };
// NR_CHEQUE is text, and the history test depends on it: '000123' must come back with its zeros.
// The columns ending in _REF repeat the number, bank and due date for a second cheque, all of them
// nullable.
inline constexpr Column CHEQUEDEVOLVIDO[] = {
    { "ID_CHEQUEDEVOLVIDO", "NUMERIC(18,0)", NotNull },
    { "ID_PESSOA", "NUMERIC(18,0)" },
    { "NR_CHEQUE", "VARCHAR(250)" },
    { "NR_BANCO", "NUMERIC(18,0)" },
    { "DS_BANCO", "VARCHAR(250)" },
    { "DT_VENCIMENTO", "TIMESTAMP" },
    { "VL_CHEQUE", "NUMERIC(8,2)" },
    { "VL_JUROS", "NUMERIC(8,2)" },
    { "VL_DESCONTO", "NUMERIC(8,2)" },
    { "DT_BAIXA", "TIMESTAMP" },
    { "NR_CHEQUE_REF", "VARCHAR(250)" },
    { "NR_BANCO_REF", "NUMERIC(18,0)" },
    { "DT_VENCIMENTO_CHEQUE_REF", "TIMESTAMP" },
};

inline constexpr std::string_view CONTASRECEBER_KEY[] = { "ID_CONTASRECEBER" };
// NR_DIAS and CHEQUE_BCO are INTEGER among columns that are otherwise NUMERIC, VARCHAR or
// TIMESTAMP. BO_CARTORIO, BO_PROTESTO and BO_CHEQUE_DEV are VARCHAR(250) in spite of their prefix.
// DT_VENCIMENTO is a timestamp, so a due date given as '2024-03-01' is stored as midnight of that
// day.
inline constexpr Column CONTASRECEBER[] = {
    { "ID_CONTASRECEBER", "NUMERIC(18,0)", NotNull },
    { "ID_PESSOA", "NUMERIC(18,0)" },
    { "NR_NOTAFISCAL", "NUMERIC(18,0)" },
    { "DUPLICATA", "VARCHAR(250)" },
    { "DT_VENCIMENTO", "TIMESTAMP" },
    { "VL_DUPLICATA", "NUMERIC(8,2)" },
    { "VL_DESCONTO", "NUMERIC(8,2)" },
    { "VL_ABATIMENTO", "NUMERIC(8,2)" },
    { "DS_TIPOCOBRANCA", "VARCHAR(250)" },
    { "NR_BANCO_COBRANCA", "NUMERIC(18,0)" },
    { "NR_CHEQUE", "VARCHAR(250)" },
    { "DS_BANCO", "VARCHAR(250)" },
    { "DT_VENCIMENTO_CHEQUE", "TIMESTAMP" },
    { "BO_CARTORIO", "VARCHAR(250)" },
    { "BO_PROTESTO", "VARCHAR(250)" },
    { "BO_CHEQUE_DEV", "VARCHAR(250)" },
    { "VL_JUROS", "NUMERIC(8,2)" },
    { "DT_CARTORIO", "TIMESTAMP" },
    { "DT_PROTESTO", "TIMESTAMP" },
    { "DT_BAIXA", "TIMESTAMP" },
    { "TP_BAIXA", "VARCHAR(250)" },
    { "DT_REMESSA", "TIMESTAMP" },
    { "NOSSO_NUMERO", "VARCHAR(250)" },
    { "NR_DIAS", "INTEGER" },
    { "TIPOCOB", "NUMERIC(18,0)" },
    { "CHEQUE_BCO", "INTEGER" },
};

inline constexpr std::string_view NOTAFISCALSAIDA_KEY[] = { "ID_NOTAFISCALSAIDA" };
// NR_NOTAFISCAL and NOTAFISC are two separate columns of the same type. Keep them apart when
// joining: NOTAFISCALSAIDACOR and COMISSAO_DOCUMENTO have only NOTAFISC.
inline constexpr Column NOTAFISCALSAIDA[] = {
    { "ID_NOTAFISCALSAIDA", "NUMERIC(18,0)", NotNull },
    { "NR_NOTAFISCAL", "NUMERIC(18,0)" },
    { "NOTAFISC", "NUMERIC(18,0)" },
    { "ID_PESSOA", "NUMERIC(18,0)" },
    { "DT_EMISSAO", "TIMESTAMP" },
    { "ID_REGIAO", "NUMERIC(18,0)" },
    { "SITUACAO", "VARCHAR(250)" },
    { "VL_COMISSAO", "NUMERIC(8,2)" },
};

inline constexpr std::string_view NOTAFISCALSAIDACOR_KEY[] = { "ID_NOTAFISCALSAIDACOR" };
// There is no ID_NOTAFISCALSAIDA here, so the colours of an invoice are found by NOTAFISC. That
// column is nullable and not declared unique in the invoice table.
inline constexpr Column NOTAFISCALSAIDACOR[] = {
    { "ID_NOTAFISCALSAIDACOR", "NUMERIC(18,0)", NotNull },
    { "NOTAFISC", "NUMERIC(18,0)" },
    { "CD_PRODUTO", "VARCHAR(255)" },
    { "CD_DERIVACAO", "NUMERIC(18,0)" },
    { "QUANTIDADE", "NUMERIC(8,2)" },
    { "QUANTIDADE_CONVERSAO", "NUMERIC(8,2)" },
};

inline constexpr std::string_view COMISSAO_KEY[] = { "ID_COMISSAO" };
// RAZAO_SOCIAL is a copy of up to 200 characters, shorter than the 250 of CLIENTE. A name longer
// than 200 would have to be cut before it is stored here.
inline constexpr Column COMISSAO[] = {
    { "ID_COMISSAO", "NUMERIC(18,0)", NotNull },
    { "ID_EMPRESA", "NUMERIC(18,0)" },
    { "ID_FILIAL", "NUMERIC(18,0)" },
    { "DT_INICIAL", "TIMESTAMP" },
    { "DT_FINAL", "TIMESTAMP" },
    { "DT_PAGAMENTO", "TIMESTAMP" },
    { "VL_BASE", "NUMERIC(8,2)" },
    { "VL_COMISSAO", "NUMERIC(8,2)" },
    { "VL_12AVOS", "NUMERIC(8,2)" },
    { "VL_IR", "NUMERIC(8,2)" },
    { "VL_TOTAL", "NUMERIC(8,2)" },
    { "ID_PESSOA", "NUMERIC(18,0)" },
    { "RAZAO_SOCIAL", "VARCHAR(200)" },
};

// Six columns, the longest key in the schema. Since the percentage is part of it, one invoice may
// have two rows that differ only in rate, such as 3.00 and 5.00; a lookup without PERC_COMISSAO
// may then find both.
inline constexpr std::string_view COMISSAO_DOCUMENTO_KEY[]
    = { "ID_COMISSAO", "ID_EMPRESA", "ID_FILIAL", "NOTAFISC", "ID_PESSOA", "PERC_COMISSAO" };
// The six key columns come first and in key order, and each is NotNull. PERC_COMISSAO has a scale
// of 2, so rates that agree after rounding to two decimals count as the same key.
inline constexpr Column COMISSAO_DOCUMENTO[] = {
    { "ID_COMISSAO", "NUMERIC(18,0)", NotNull },
    { "ID_EMPRESA", "NUMERIC(18,0)", NotNull },
    { "ID_FILIAL", "NUMERIC(18,0)", NotNull },
    { "NOTAFISC", "NUMERIC(18,0)", NotNull },
    { "ID_PESSOA", "NUMERIC(18,0)", NotNull },
    { "PERC_COMISSAO", "NUMERIC(8,2)", NotNull },
    { "NR_PEDIDO", "NUMERIC(18,0)" },
    { "VL_BASE", "NUMERIC(8,2)" },
    { "VL_COMISSAO", "NUMERIC(8,2)" },
    { "VL_12AVOS", "NUMERIC(8,2)" },
    { "VL_IR", "NUMERIC(8,2)" },
    { "RAZAO_SOCIAL", "VARCHAR(200)" },
};

// The array is filled although kTables gives this table an empty constraint name: the key exists,
// but the engine names it, so only its columns can be expected.
inline constexpr std::string_view SITUACAO_CLIENTE_KEY[] = { "ID_SITUACAO_CLIENTE" };
// The key column is second, after ID_REGIAO; position in the table says nothing about the key. Ids
// are INTEGER here, unlike the NUMERIC(18,0) of REGIAO.
inline constexpr Column SITUACAO_CLIENTE[] = {
    { "ID_REGIAO", "INTEGER" },
    { "ID_SITUACAO_CLIENTE", "INTEGER", NotNull },
    { "QT_ANO_ANTERIOR", "INTEGER" },
    { "QT_ATUAL", "INTEGER" },
    { "QT_MES_ANTERIOR", "INTEGER" },
    { "QT_SEMANA_ANTERIOR", "INTEGER" },
    { "SITUACAO_COMERCIAL", "VARCHAR(20)" },
};

// This key has no expected name either, like that of SITUACAO_CLIENTE. Its column name is shorter
// than the table's, so it cannot be derived from it.
inline constexpr std::string_view RESUMO_FAMILIA_CLIENTE_KEY[] = { "ID_RESUMO_FAM_CLIENTE" };
// The columns are in alphabetical order, which puts the key fourth. The list has to keep that
// order, since it is compared with the table as created. The counts run over the same five periods
// twice, first for customers and then for products.
inline constexpr Column RESUMO_FAMILIA_CLIENTE[] = {
    { "DS_GRUPO_VOLUME_NEGOCIO", "VARCHAR(100)" },
    { "FAMILIA", "VARCHAR(100)" },
    { "ID_REGIAO", "INTEGER" },
    { "ID_RESUMO_FAM_CLIENTE", "INTEGER", NotNull },
    { "QT_CLIENTE_ANO_ATUAL", "INTEGER" },
    { "QT_CLIENTE_MES_ANTERIOR", "INTEGER" },
    { "QT_CLIENTE_MES_ATUAL", "INTEGER" },
    { "QT_CLIENTE_SEMANA_ANTERIOR", "INTEGER" },
    { "QT_CLIENTE_SEMANA_ATUAL", "INTEGER" },
    { "QT_PRODUTO_ANO_ATUAL", "INTEGER" },
    { "QT_PRODUTO_MES_ANTERIOR", "INTEGER" },
    { "QT_PRODUTO_MES_ATUAL", "INTEGER" },
    { "QT_PRODUTO_SEMANA_ANTERIOR", "INTEGER" },
    { "QT_PRODUTO_SEMANA_ATUAL", "INTEGER" },
    { "TIPOFAM", "VARCHAR(10)" },
};

// Unlike the two summaries before it, this table does have a named constraint,
// PK_GRUPO_VOLUME_NEGOCIO.
inline constexpr std::string_view GRUPO_VOLUME_NEGOCIO_KEY[] = { "ID_RESUMO_GRUPO_VOL_NEGOCIO" };
// The key is the last of nineteen columns. The seven QT_ columns and the seven VL_ columns cover
// the same periods in the same order, with quantities as INTEGER and values as NUMERIC(18,2).
inline constexpr Column GRUPO_VOLUME_NEGOCIO[] = {
    { "ID_REGIAO", "INTEGER" },
    { "DS_GRUPO_VOLUME_NEGOCIO", "VARCHAR(100)" },
    { "TIPOFAM", "VARCHAR(10)" },
    { "FAMILIA", "VARCHAR(100)" },
    { "QT_ANO_ATUAL", "INTEGER" },
    { "QT_MES_ANTERIOR", "INTEGER" },
    { "QT_MES_ATUAL", "INTEGER" },
    { "QT_PROJETADO_ANO_ATUAL", "INTEGER" },
    { "QT_PROJETADO_MES_ATUAL", "INTEGER" },
    { "QT_SEMANA_ANTERIOR", "INTEGER" },
    { "QT_SEMANA_ATUAL", "INTEGER" },
    { "VL_ANO_ATUAL", "NUMERIC(18,2)" },
    { "VL_MES_ANTERIOR", "NUMERIC(18,2)" },
    { "VL_MES_ATUAL", "NUMERIC(18,2)" },
    { "VL_PROJETADO_ANO_ATUAL", "NUMERIC(18,2)" },
    { "VL_PROJETADO_MES_ATUAL", "NUMERIC(18,2)" },
    { "VL_SEMANA_ANTERIOR", "NUMERIC(18,2)" },
    { "VL_SEMANA_ATUAL", "NUMERIC(18,2)" },
    { "ID_RESUMO_GRUPO_VOL_NEGOCIO", "INTEGER", NotNull },
};

inline constexpr std::string_view VOLUME_NEGOCIO_KEY[] = { "ID_VOLNEG_PRODUTO" };
// One value per row, with TP_PERIODO telling its period, where GRUPO_VOLUME_NEGOCIO has a column
// for each period. The key is an id alone, so several rows may exist for one product and region.
inline constexpr Column VOLUME_NEGOCIO[] = {
    { "ID_VOLNEG_PRODUTO", "NUMERIC(18,0)", NotNull },
    { "CD_EMPRESA", "NUMERIC(18,0)" },
    { "CD_PRODUTO", "VARCHAR(255)" },
    { "ID_REGIAO", "NUMERIC(18,0)" },
    { "DS_GRUPO_VOLUME_NEGOCIO", "VARCHAR(250)" },
    { "DS_VOLUMENEGOCIO", "VARCHAR(250)" },
    { "VL_ACUMULADO", "NUMERIC(8,2)" },
    { "TP_PERIODO", "VARCHAR(255)" },
};

inline constexpr std::string_view VOLUME_NEGOCIO_DETALHE_KEY[] = { "ID_VOLNEG_DETALHE" };
// Has no product and no reference to a VOLUME_NEGOCIO row; the columns they share are ID_REGIAO,
// DS_VOLUMENEGOCIO and VL_ACUMULADO. The period is a timestamp here instead of a type.
inline constexpr Column VOLUME_NEGOCIO_DETALHE[] = {
    { "ID_VOLNEG_DETALHE", "NUMERIC(18,0)", NotNull },
    { "ID_REGIAO", "NUMERIC(18,0)" },
    { "DS_VOLUMENEGOCIO", "VARCHAR(250)" },
    { "VL_ACUMULADO", "NUMERIC(8,2)" },
    { "DT_PERIODO", "TIMESTAMP" },
};

inline constexpr std::string_view PESQUISA_COMERCIAL_KEY[] = { "ID_PESQUISA" };
// The final validity date comes before the initial one, so code that reads these columns by
// position must not assume the usual order.
inline constexpr Column PESQUISA_COMERCIAL[] = {
    { "ID_PESQUISA", "NUMERIC(18,0)", NotNull }, { "TP_STATUS", "VARCHAR(255)" },
    { "DS_PESQUISA", "VARCHAR(250)" },           { "DT_VALIDADE_FINAL", "TIMESTAMP" },
    { "DT_VALIDADE_INICIAL", "TIMESTAMP" },      { "TP_PUBLICO_ALVO", "VARCHAR(255)" },
    { "BO_REALIZAR_PESQUISA", "VARCHAR(1)" },
};

// A customer can be listed once for each survey; the second insert of the same pair violates the
// key.
inline constexpr std::string_view PESQUISA_CLIENTE_KEY[] = { "ID_PESQUISA", "ID_PESSOA" };
// Nothing but the two keys, so whether a customer has answered is not recorded here.
inline constexpr Column PESQUISA_CLIENTE[] = {
    { "ID_PESQUISA", "NUMERIC(18,0)", NotNull },
    { "ID_PESSOA", "NUMERIC(18,0)", NotNull },
};

inline constexpr std::string_view PESQUISA_COMERCIAL_QUESTAO_KEY[] = { "ID_QUESTAO" };
// ID_QUESTAO_PAI has the type of the table's own key and is nullable, so questions can form a tree
// whose top questions have no parent. Code that follows parents has to stop at null.
inline constexpr Column PESQUISA_COMERCIAL_QUESTAO[] = {
    { "ID_QUESTAO", "NUMERIC(18,0)", NotNull }, { "DS_QUESTAO", "VARCHAR(250)" },   { "TP_QUESTAO", "VARCHAR(255)" },
    { "ID_QUESTAO_PAI", "NUMERIC(18,0)" },      { "ID_PESQUISA", "NUMERIC(18,0)" },
};

inline constexpr std::string_view OPCAO_RESPOSTA_KEY[] = { "ID_OPCAO_RESPOSTA" };
// Options belong to a question through ID_QUESTAO. It is not part of the key, so option ids are
// unique over all questions and not just within one.
inline constexpr Column OPCAO_RESPOSTA[] = {
    { "ID_OPCAO_RESPOSTA", "NUMERIC(18,0)", NotNull },
    { "VALOR", "VARCHAR(250)" },
    { "TP_OPCAO_RESPOSTA", "VARCHAR(255)" },
    { "ID_QUESTAO", "NUMERIC(18,0)" },
};

// The key is ID_RESPOSTA, which shares no word with the other columns; ID_OPCAO_RESPOSTA in this
// table is an ordinary nullable reference.
inline constexpr std::string_view OPCAO_RESPOSTA_VALOR_KEY[] = { "ID_RESPOSTA" };
// An answer can hold text in VALOR, an option in ID_OPCAO_RESPOSTA, or both, since each is
// nullable. The key does not limit a question to one answer per ATENDIMENTO.
inline constexpr Column OPCAO_RESPOSTA_VALOR[] = {
    { "ID_RESPOSTA", "NUMERIC(18,0)", NotNull }, { "ID_QUESTAO", "NUMERIC(18,0)" },
    { "ID_ATENDIMENTO", "NUMERIC(18,0)" },       { "VALOR", "VARCHAR(250)" },
    { "ID_OPCAO_RESPOSTA", "NUMERIC(18,0)" },    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
};

inline constexpr std::string_view ATENDIMENTO_KEY[] = { "ID_ATENDIMENTO" };
// NUMERIC(18,15) leaves three digits before the decimal point, enough for a longitude of 180.
// DH_CONCLUSAO is nullable, so a visit can be stored before it is finished.
inline constexpr Column ATENDIMENTO[] = {
    { "ID_ATENDIMENTO", "NUMERIC(18,0)", NotNull },
    { "DH_INICIO", "TIMESTAMP" },
    { "DH_CONCLUSAO", "TIMESTAMP" },
    { "TP_MODALIDADE_ATENDIMENTO", "VARCHAR(255)" },
    { "COMENTARIO", "BLOB SUB_TYPE BINARY" },
    { "ID_CONTATO", "NUMERIC(18,0)" },
    { "ID_PESSOA", "NUMERIC(18,0)" },
    { "ID_ROTA", "NUMERIC(18,0)" },
    { "ID_REGIAO", "NUMERIC(18,0)" },
    { "LATITUDE", "NUMERIC(18,15)" },
    { "LONGITUDE", "NUMERIC(18,15)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
};

// The reason comes first and the visit second, so each reason counts once per visit and a visit
// may have several.
inline constexpr std::string_view ATENDIMENTO_MOTIVO_NVENDA_KEY[] = { "ID_MOTIVO", "ID_ATENDIMENTO" };
// ID_SINCRONISMO is the one column outside the key, and it starts at 0 when it is not given.
inline constexpr Column ATENDIMENTO_MOTIVO_NVENDA[] = {
    { "ID_MOTIVO", "NUMERIC(18,0)", NotNull },
    { "ID_ATENDIMENTO", "NUMERIC(18,0)", NotNull },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
};

inline constexpr std::string_view MOTIVO_NAO_VENDA_KEY[] = { "ID_MOTIVO" };
// A lookup table: ATENDIMENTO_MOTIVO_NVENDA refers to its id.
inline constexpr Column MOTIVO_NAO_VENDA[] = {
    { "ID_MOTIVO", "NUMERIC(18,0)", NotNull },
    { "DS_MOTIVO", "VARCHAR(250)" },
};

// Only ID_PEDIDO is unique. NR_PEDIDO, the number the screens' tests search by, is an ordinary
// nullable column, so the schema allows it to repeat.
inline constexpr std::string_view PEDIDO_KEY[] = { "ID_PEDIDO" };
// The totals are NUMERIC(8,2), while the item amounts in PEDIDO_ITEM are NUMERIC(13,2). DT_PEDIDO
// includes a time, so a period that ends on 31 March must still take in an order of 14:00 that
// day, as the order summary test expects. CD_EMPRESA is nullable and outside the key.
inline constexpr Column PEDIDO[] = {
    { "ID_PEDIDO", "NUMERIC(18,0)", NotNull },
    { "NR_PEDIDO", "NUMERIC(18,0)" },
    { "ID_PESSOA", "NUMERIC(18,0)" },
    { "ID_ATENDIMENTO", "NUMERIC(18,0)" },
    { "ID_ENDERECO_LOCAL_ENTREGA", "NUMERIC(18,0)" },
    { "CD_EMPRESA", "NUMERIC(18,0)" },
    { "CD_CONDICAO_PGTO", "VARCHAR(255)" },
    { "TIPOCOB", "NUMERIC(18,0)" },
    { "DT_PEDIDO", "TIMESTAMP" },
    { "SITUACAO", "VARCHAR(255)" },
    { "ID_MODALIDADE_NEGOCIACAO", "NUMERIC(18,0)" },
    { "VL_TOTAL_LIQUIDO", "NUMERIC(8,2)" },
    { "VL_TOTAL_BRUTO", "NUMERIC(8,2)" },
    { "VL_IPI", "NUMERIC(8,2)" },
    { "VL_ICMS", "NUMERIC(8,2)" },
    { "VL_ICMS_SUBST", "NUMERIC(8,2)" },
    { "VL_ICMS_DESC", "NUMERIC(8,2)" },
    { "VL_DESC_PIS_COFINS", "NUMERIC(8,2)" },
    { "DT_EMISSAO", "TIMESTAMP" },
    { "DT_SAIDA", "TIMESTAMP" },
    { "CARGA", "NUMERIC(18,0)" },
    { "ORDEM_PRODUCAO", "NUMERIC(18,0)" },
    { "ID_REGIAO", "NUMERIC(18,0)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
    { "NR_PROTOCOLO", "VARCHAR(250)" },
    { "NR_ORDEMCOMPRA", "VARCHAR(250)" },
    { "DT_PRAZO_ENTREGA", "TIMESTAMP" },
    { "NR_CARTAOBNDES", "VARCHAR(250)" },
    { "DT_VALIDADE_CARTAOBNDES", "TIMESTAMP" },
    { "CD_SEGURANCA_CARTAOBNDES", "NUMERIC(18,0)" },
    { "DS_BANDEIRA_CARTAOBNDES", "VARCHAR(250)" },
    { "NR_ROTEIRO_CARGA", "NUMERIC(18,0)" },
    { "BO_CLIENTE_RETIRAR_PRODUTO", "VARCHAR(1)" },
    { "ID_BANCOBANDEIRACARTAOCREDITO", "NUMERIC(18,0)" },
    { "NR_PARCELA_BNDS", "NUMERIC(12,0)" },
    { "PERC_PRODUCAO", "NUMERIC(12,0)" },
};

inline constexpr std::string_view PEDIDO_ITEM_KEY[] = { "ID_PEDIDO_ITEM" };
inline constexpr Column PEDIDO_ITEM[] = {
    { "ID_PEDIDO_ITEM", "NUMERIC(18,0)", NotNull },
    { "ID_PEDIDO", "NUMERIC(18,0)" },
    { "CD_EMPRESA", "NUMERIC(18,0)" },
    { "CD_PRODUTO", "VARCHAR(255)" },
    { "ID_TABELA_PRECO", "NUMERIC(18,0)" },
    { "QT_PRODUTO", "NUMERIC(8,2)" },
    { "VL_UNITARIO", "NUMERIC(13,2)" },
    { "VL_UNITARIO_ORIGINAL", "NUMERIC(13,2)" },
    { "VL_TOTAL_BRUTO", "NUMERIC(13,2)" },
    { "VL_TOTAL_LIQUIDO", "NUMERIC(13,2)" },
    { "VL_DESCONTO", "NUMERIC(13,2)" },
    { "PC_DESCONTO", "NUMERIC(13,2)" },
    { "VL_IPI", "NUMERIC(13,2)" },
    { "VL_DESC_ICMS", "NUMERIC(13,2)" },
    { "VL_DESC_PISCOFINS", "NUMERIC(13,2)" },
    { "VL_ICMS", "NUMERIC(13,2)" },
    { "VL_ICMS_SUBST", "NUMERIC(13,2)" },
    { "VL_COMISSAO", "NUMERIC(13,2)" },
    { "DT_FABRICACAO", "TIMESTAMP" },
    { "NR_ITEMORDEMCOMPRA", "VARCHAR(250)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
};

// The key column is ID_PEDIDO_DERIVACAO, without the ITEM of the table's name.
inline constexpr std::string_view PEDIDO_ITEM_DERIVACAO_KEY[] = { "ID_PEDIDO_DERIVACAO" };
// Splits an item's quantity by CD_DERIVACAO. The schema does not force the parts to add up to
// QT_PRODUTO, nor a derivation to appear only once for an item.
inline constexpr Column PEDIDO_ITEM_DERIVACAO[] = {
    { "ID_PEDIDO_DERIVACAO", "NUMERIC(18,0)", NotNull },
    { "ID_PEDIDO_ITEM", "NUMERIC(18,0)" },
    { "CD_EMPRESA", "NUMERIC(18,0)" },
    { "CD_DERIVACAO", "NUMERIC(18,0)" },
    { "QT_DERIVACAO", "NUMERIC(8,2)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
};

// Its constraint has the table's own name with no PK_ in front, so the name in kTables must not be
// built from a pattern.
inline constexpr std::string_view PEDIDO_ITEM_TABELA_PRECO_ITEM_KEY[] = { "ID_PEDIDO_ITEM", "ID_TABELA_PRECO_ITEM" };
// Links an order item to rows of TABELA_PRECO_ITEM. Without further columns, neither price nor
// quantity is stored with the link.
inline constexpr Column PEDIDO_ITEM_TABELA_PRECO_ITEM[] = {
    { "ID_PEDIDO_ITEM", "NUMERIC(18,0)", NotNull },
    { "ID_TABELA_PRECO_ITEM", "NUMERIC(18,0)", NotNull },
};

// There is no key array because the table has no primary key. ID_HISTORICOPEDIDO and ID_PEDIDO are
// NotNull all the same, so NotNull must not be taken as a sign of a key. Two rows with the same id
// would be accepted.
inline constexpr Column PEDIDO_HISTORICO[] = {
    { "ID_HISTORICOPEDIDO", "NUMERIC(18,0)", NotNull },
    { "ID_PEDIDO", "NUMERIC(18,0)", NotNull },
    { "DS_HISTORICO", "VARCHAR(250)" },
    { "SITUACAO", "VARCHAR(40)" },
    { "ESTAGIO", "VARCHAR(40)" },
    { "GRUPO", "VARCHAR(70)" },
    { "DH_HISTORICO", "TIMESTAMP" },
};

// Shares its key column with PEDIDO, so an order has at most one summary row.
inline constexpr std::string_view PEDIDO_RESUMO_KEY[] = { "ID_PEDIDO" };
// Names differ slightly from PEDIDO: VL_TOTALLIQUIDO against VL_TOTAL_LIQUIDO, ID_CARGA against
// CARGA, ID_ORDEMPRODUCAO against ORDEM_PRODUCAO. A query moved from one table to the other needs
// its columns renamed. The payment condition is stored as its description, not as a code.
inline constexpr Column PEDIDO_RESUMO[] = {
    { "ID_PEDIDO", "NUMERIC(18,0)", NotNull },
    { "NR_PEDIDO", "NUMERIC(18,0)" },
    { "ID_PESSOA", "NUMERIC(18,0)" },
    { "DT_PEDIDO", "TIMESTAMP" },
    { "DT_SISTEMA", "TIMESTAMP" },
    { "DT_EMISSAO", "TIMESTAMP" },
    { "DT_ENTREGA", "TIMESTAMP" },
    { "DT_SAIDA", "TIMESTAMP" },
    { "DT_PRAZO_ENTREGA", "TIMESTAMP" },
    { "NR_ORDEMCOMPRA", "VARCHAR(250)" },
    { "ID_CARGA", "NUMERIC(18,0)" },
    { "NR_ROTEIRO_CARGA", "NUMERIC(18,0)" },
    { "SITUACAO", "VARCHAR(255)" },
    { "ESTAGIO", "VARCHAR(255)" },
    { "ID_MODALIDADE_NEGOCIACAO", "NUMERIC(18,0)" },
    { "VL_TOTALBRUTO", "NUMERIC(8,2)" },
    { "VL_TOTALLIQUIDO", "NUMERIC(8,2)" },
    { "DS_CONDICAO_PAGAMENTO", "VARCHAR(250)" },
    { "ID_ORDEMPRODUCAO", "NUMERIC(18,0)" },
    { "VL_TOTAL_IPI", "NUMERIC(8,2)" },
    { "VL_TOTAL_ICMS", "NUMERIC(8,2)" },
    { "VL_TOTAL_ICMSSUBST", "NUMERIC(8,2)" },
    { "VL_ICMS_DESC", "NUMERIC(8,2)" },
    { "VL_DESC_PIS_COFINS", "NUMERIC(8,2)" },
};

inline constexpr std::string_view PEDIDOEMAIL_KEY[] = { "ID_PEDIDOEMAIL" };
// Holds ids but no address text, so the e-mail address itself is not part of the row. ID_PESSOA
// and ID_PEDIDO are both nullable.
inline constexpr Column PEDIDOEMAIL[] = {
    { "ID_PEDIDOEMAIL", "NUMERIC(18,0)", NotNull },
    { "ID_PESSOA", "NUMERIC(18,0)" },
    { "ID_PEDIDO", "NUMERIC(18,0)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
};

// A product code is unique only within its company, so 1020 of company 1 and 1020 of company 2 are
// two products. Joins need both columns.
inline constexpr std::string_view PRODUTO_KEY[] = { "CD_EMPRESA", "CD_PRODUTO" };
// CUBICO_TOTAL and PESOBRUTO_TOTAL have three decimals, as CUBICO and PESOBRUTO do in
// COMPOSICAOCARGAPEDIDO; money columns have two.
inline constexpr Column PRODUTO[] = {
    { "CD_EMPRESA", "NUMERIC(18,0)", NotNull },
    { "CD_PRODUTO", "VARCHAR(255)", NotNull },
    { "CODREF", "NUMERIC(18,0)" },
    { "TP_PRODUTO", "VARCHAR(250)" },
    { "DS_PRODUTO", "VARCHAR(250)" },
    { "FORA_LINHA", "VARCHAR(250)" },
    { "BO_ISENTO_ICMS", "VARCHAR(250)" },
    { "BO_ASSISTENCIA_TECNICA", "VARCHAR(250)" },
    { "PC_IPI", "NUMERIC(8,2)" },
    { "GRUPO_DIVISAO_PEDIDO", "VARCHAR(250)" },
    { "CUBICO_TOTAL", "NUMERIC(11,3)" },
    { "PESOBRUTO_TOTAL", "NUMERIC(11,3)" },
    { "DS_FAMILIA", "VARCHAR(250)" },
};

// No key array here either. The product column is ID_PRODUTO, VARCHAR(9), and the company is
// NUMERIC(5,0), while PRODUTO uses CD_PRODUTO with 255 characters and NUMERIC(18,0). ID_ICMS and
// ID_PRODUTO are NotNull, but the company may be null.
inline constexpr Column PRODUTOICMS[] = {
    { "ID_ICMS", "NUMERIC(18,0)", NotNull },
    { "ID_EMPRESA", "NUMERIC(5,0)" },
    { "ID_PRODUTO", "VARCHAR(9)", NotNull },
    { "PAIS", "VARCHAR(2)" },
    { "ESTADO", "VARCHAR(2)" },
    { "ALIQUOTA_CONTRIBUINTE", "NUMERIC(5,2)" },
    { "ALIQUOTA_CONSUMIDOR", "NUMERIC(5,2)" },
    { "ALIQ_RED_BC", "NUMERIC(5,2)" },
};

inline constexpr std::string_view ICMSSUBST_KEY[] = { "ID_ICMSSUBST" };
// Uses CD_EMPRESA and CD_PRODUTO with the same types as PRODUTO, unlike PRODUTOICMS. ALIQUOTA and
// PERCPREVISTO each have a second column for SIMPLES_NACIONAL, while ALIQ_RED_BC has just one.
inline constexpr Column ICMSSUBST[] = {
    { "ID_ICMSSUBST", "NUMERIC(18,0)", NotNull },
    { "CD_EMPRESA", "NUMERIC(18,0)" },
    { "CD_PRODUTO", "VARCHAR(255)" },
    { "PAIS", "VARCHAR(250)" },
    { "ESTADO", "VARCHAR(250)" },
    { "ALIQUOTA", "NUMERIC(8,2)" },
    { "PERCPREVISTO", "NUMERIC(8,2)" },
    { "PERCPREVISTO_SIMPLES_NACIONAL", "NUMERIC(8,2)" },
    { "ALIQ_RED_BC", "NUMERIC(8,2)" },
    { "ALIQUOTA_SIMPLES_NACIONAL", "NUMERIC(8,2)" },
};

// Derivation codes are numbered per company, so a code alone does not identify a row.
inline constexpr std::string_view DERIVACAO_KEY[] = { "CD_EMPRESA", "CD_DERIVACAO" };
// SIGLA is nullable, so code that shows the short form has to cope with a derivation that has
// none.
inline constexpr Column DERIVACAO[] = {
    { "CD_EMPRESA", "NUMERIC(18,0)", NotNull },
    { "CD_DERIVACAO", "NUMERIC(18,0)", NotNull },
    { "DS_DERIVACAO", "VARCHAR(250)" },
    { "SIGLA", "VARCHAR(250)" },
};

// Company, product, derivation: the first two columns match PRODUTO's key in order, so the index
// also serves a search for all derivations of one product.
inline constexpr std::string_view PRODUTO_DERIVACAO_KEY[] = { "CD_EMPRESA", "CD_PRODUTO", "CD_DERIVACAO" };
// A row means that the product exists in that derivation; taking the derivation away means
// deleting the row, as there is no flag to clear.
inline constexpr Column PRODUTO_DERIVACAO[] = {
    { "CD_EMPRESA", "NUMERIC(18,0)", NotNull },
    { "CD_PRODUTO", "VARCHAR(255)", NotNull },
    { "CD_DERIVACAO", "NUMERIC(18,0)", NotNull },
};

inline constexpr std::string_view PRODUTO_FOTO_KEY[] = { "CD_EMPRESA", "CD_PRODUTO", "NR_SEQUENCIA" };
// NR_SEQUENCIA is NUMERIC(2,0), two digits, and numbers the photos of one product. Only a remote
// file name is stored, with no image data.
inline constexpr Column PRODUTO_FOTO[] = {
    { "CD_EMPRESA", "NUMERIC(18,0)", NotNull },
    { "CD_PRODUTO", "VARCHAR(255)", NotNull },
    { "NR_SEQUENCIA", "NUMERIC(2,0)", NotNull },
    { "NOME_ARQUIVO_REMOTO", "VARCHAR(250)" },
};

// The derivation comes before the product on both sides, the reverse of PRODUTO_DERIVACAO. The
// array follows that order, and sorting it to look like the other tables would make the key
// comparison fail.
inline constexpr std::string_view PRODUTO_PAI_COMPONENTE_KEY[]
    = { "CD_EMPRESA", "CD_DERIVACAO", "CD_PRODUTO", "CD_DERIVACAO_COMP", "CD_PRODUTO_COMP" };
// Parent and component share the single CD_EMPRESA, so a component always belongs to the same
// company as its parent.
inline constexpr Column PRODUTO_PAI_COMPONENTE[] = {
    { "CD_EMPRESA", "NUMERIC(18,0)", NotNull },     { "CD_DERIVACAO", "NUMERIC(18,0)", NotNull },
    { "CD_PRODUTO", "VARCHAR(255)", NotNull },      { "CD_DERIVACAO_COMP", "NUMERIC(18,0)", NotNull },
    { "CD_PRODUTO_COMP", "VARCHAR(255)", NotNull },
};

inline constexpr std::string_view TABELA_PRECO_KEY[] = { "ID_TABELA_PRECO" };
// Has no validity dates or customer: those are in TABELA_PRECO_RELACIONAMENTO, so one table can be
// offered to several customers or regions.
inline constexpr Column TABELA_PRECO[] = {
    { "ID_TABELA_PRECO", "NUMERIC(18,0)", NotNull },
    { "DESCRICAO", "VARCHAR(250)" },
    { "BO_TABELA_MOSTRUARIO", "VARCHAR(1)" },
};

inline constexpr std::string_view TABELA_PRECO_ITEM_KEY[] = { "ID_TABELA_PRECO_ITEM" };
// VL_PRECO_VENDA_ABAIXO and VL_PRECO_VENDA_ABAIXO_AVISTA are separate columns, as are
// VL_PRECO_VENDA and VL_PRECO_VENDA_ACIMA. QUANTIDADE is not in the key, so a product can have
// several rows in one price table with different quantities.
inline constexpr Column TABELA_PRECO_ITEM[] = {
    { "ID_TABELA_PRECO_ITEM", "NUMERIC(18,0)", NotNull },
    { "ID_TABELA_PRECO", "NUMERIC(18,0)" },
    { "CD_EMPRESA", "NUMERIC(18,0)" },
    { "CD_PRODUTO", "VARCHAR(255)" },
    { "QUANTIDADE", "NUMERIC(8,2)" },
    { "VL_PRECO_VENDA_ABAIXO", "NUMERIC(8,2)" },
    { "VL_PRECO_VENDA_ABAIXO_AVISTA", "NUMERIC(8,2)" },
    { "VL_PRECO_VENDA", "NUMERIC(8,2)" },
    { "VL_PRECO_VENDA_ACIMA", "NUMERIC(8,2)" },
    { "PC_COMISSAO", "NUMERIC(8,2)" },
    { "PRAZO_MEDIO", "NUMERIC(18,0)" },
    { "BO_PRINCIPAL", "VARCHAR(1)" },
};

inline constexpr std::string_view TABELA_PRECO_ITEM_CLIENTE_KEY[] = { "ID_TABELA_PRECO_ITEM_CLIENTE" };
// Repeats the price, quantity, commission and term columns of TABELA_PRECO_ITEM for one customer.
// Company and product are absent and must be read through ID_TABELA_PRECO_ITEM.
inline constexpr Column TABELA_PRECO_ITEM_CLIENTE[] = {
    { "ID_TABELA_PRECO_ITEM_CLIENTE", "NUMERIC(18,0)", NotNull },
    { "ID_PESSOA", "NUMERIC(18,0)" },
    { "ID_TABELA_PRECO_ITEM", "NUMERIC(18,0)" },
    { "QUANTIDADE", "NUMERIC(8,2)" },
    { "VL_PRECO_VENDA_ABAIXO", "NUMERIC(8,2)" },
    { "VL_PRECO_VENDA_ABAIXO_AVISTA", "NUMERIC(8,2)" },
    { "VL_PRECO_VENDA", "NUMERIC(8,2)" },
    { "VL_PRECO_VENDA_ACIMA", "NUMERIC(8,2)" },
    { "PC_COMISSAO", "NUMERIC(8,2)" },
    { "PRAZO_MEDIO", "NUMERIC(18,0)" },
};

inline constexpr std::string_view TABELA_PRECO_RELACIONAMENTO_KEY[] = { "ID_TABPRECO_RELAC" };
// TP_RELACIONAMENTO is required although it is not in the key, while ID_PESSOA and ID_REGIAO may
// each be null. An INSERT without a type fails, since there is no default to fall back on. Either
// validity date may be null too.
inline constexpr Column TABELA_PRECO_RELACIONAMENTO[] = {
    { "ID_TABPRECO_RELAC", "NUMERIC(18,0)", NotNull },
    { "ID_TABELA_PRECO", "NUMERIC(18,0)" },
    { "DT_INICIO_VIGENCIA", "TIMESTAMP" },
    { "DT_TERMINO_VIGENCIA", "TIMESTAMP" },
    { "ID_PESSOA", "NUMERIC(18,0)" },
    { "ID_REGIAO", "NUMERIC(18,0)" },
    { "TP_RELACIONAMENTO", "VARCHAR(20)", NotNull },
};

// CD_CONDICAO_PGTO is text and unique only within a company, so orders and authorisations carry
// CD_EMPRESA beside it.
inline constexpr std::string_view CONDICAO_PAGAMENTO_KEY[] = { "CD_EMPRESA", "CD_CONDICAO_PGTO" };
// QT_PARCELAS and PRAZOMEDIO have a scale of 0, so an average term of 37.5 days cannot be kept
// exactly.
inline constexpr Column CONDICAO_PAGAMENTO[] = {
    { "CD_EMPRESA", "NUMERIC(18,0)", NotNull }, { "CD_CONDICAO_PGTO", "VARCHAR(255)", NotNull },
    { "DS_CONDICAO_PGTO", "VARCHAR(250)" },     { "QT_PARCELAS", "NUMERIC(18,0)" },
    { "PRAZOMEDIO", "NUMERIC(18,0)" },          { "TP_CONDICAO", "VARCHAR(255)" },
};

// Company first, then TIPOCOB, as CONDICAO_PAGAMENTO does with its code.
inline constexpr std::string_view TIPO_COBRANCA_KEY[] = { "CD_EMPRESA", "TIPOCOB" };
// TIPOCOB is numeric while CD_CONDICAO_PGTO is text; the two codes are not interchangeable though
// they are used side by side in PEDIDO.
inline constexpr Column TIPO_COBRANCA[] = {
    { "CD_EMPRESA", "NUMERIC(18,0)", NotNull }, { "TIPOCOB", "NUMERIC(18,0)", NotNull },
    { "DS_TIPOCOBRANCA", "VARCHAR(250)" },      { "BO_BORDERO", "VARCHAR(1)" },
    { "BO_TIPOCOBRBNDES", "VARCHAR(1)" },
};

inline constexpr std::string_view MODALIDADE_NEGOCIACAO_KEY[] = { "ID_MODALIDADE_NEGOCIACAO" };
// Nearly everything besides the name is a one-character flag. Each may be null and none has a
// default, so a row inserted with only an id and a name leaves all of them undecided.
inline constexpr Column MODALIDADE_NEGOCIACAO[] = {
    { "ID_MODALIDADE_NEGOCIACAO", "NUMERIC(18,0)", NotNull },
    { "NOME", "VARCHAR(250)" },
    { "BO_IPI_BASECALCULO", "VARCHAR(1)" },
    { "BO_FRETE_BASECALCULO", "VARCHAR(1)" },
    { "BO_SEGURO_BASECALCULO", "VARCHAR(1)" },
    { "BO_ENCARGO_BASECALCULO", "VARCHAR(1)" },
    { "BO_OUTRASDESP_BASECALCULO", "VARCHAR(1)" },
    { "BO_CONDPGTO_TIPCOB", "VARCHAR(1)" },
    { "BO_MODALIDADE_VENDA", "VARCHAR(1)" },
    { "BO_MODALIDADE_GARANTIA_TROCA", "VARCHAR(1)" },
    { "BO_MODALIDADE_VERBA_PROPAGANDA", "VARCHAR(1)" },
    { "BO_MOSTRUARIO", "VARCHAR(1)" },
};

// The region leads, so the index finds what one region offers without naming a company.
inline constexpr std::string_view REGIAO_TIPO_COBRANCA_KEY[] = { "ID_REGIAO", "CD_EMPRESA", "TIPOCOB" };
// The last two columns repeat the key of TIPO_COBRANCA, with equal types, so the two tables join
// without a cast.
inline constexpr Column REGIAO_TIPO_COBRANCA[] = {
    { "ID_REGIAO", "NUMERIC(18,0)", NotNull },
    { "CD_EMPRESA", "NUMERIC(18,0)", NotNull },
    { "TIPOCOB", "NUMERIC(18,0)", NotNull },
};

inline constexpr std::string_view REGIAO_CONDICAO_PAGAMENTO_KEY[] = { "ID_REGIAO", "CD_EMPRESA", "CD_CONDICAO_PGTO" };
// Built like REGIAO_TIPO_COBRANCA, with the last column as VARCHAR(255) to match
// CONDICAO_PAGAMENTO.
inline constexpr Column REGIAO_CONDICAO_PAGAMENTO[] = {
    { "ID_REGIAO", "NUMERIC(18,0)", NotNull },
    { "CD_EMPRESA", "NUMERIC(18,0)", NotNull },
    { "CD_CONDICAO_PGTO", "VARCHAR(255)", NotNull },
};

// This link has an id of its own, where the two region links before it use their columns as the
// key. The same region and modality can therefore be stored twice.
inline constexpr std::string_view REGIAO_MODALIDADE_NEGOCIACAO_KEY[] = { "ID_REGIAO_MODALID_NEGOCIO" };
// Region and modality are nullable because neither is in the key. BO_EXIGE_AUTORIZACAO belongs to
// the pair, so one modality can need authorisation in one region and not in another.
inline constexpr Column REGIAO_MODALIDADE_NEGOCIACAO[] = {
    { "ID_REGIAO_MODALID_NEGOCIO", "NUMERIC(18,0)", NotNull },
    { "BO_EXIGE_AUTORIZACAO", "VARCHAR(1)" },
    { "ID_REGIAO", "NUMERIC(18,0)" },
    { "ID_MODALIDADE_NEGOCIACAO", "NUMERIC(18,0)" },
};

inline constexpr std::string_view AUTORIZACAO_VENDA_KEY[] = { "ID_AUTORIZACAO" };
// DT_AUTORIZACAO is a timestamp, while HR_AUTORIAZACO keeps its value as text, so the two cannot
// be added or compared without a conversion. ID_PEDIDO is nullable: an authorisation can be stored
// with no order attached.
inline constexpr Column AUTORIZACAO_VENDA[] = {
    { "ID_AUTORIZACAO", "NUMERIC(18,0)", NotNull },
    { "NR_PROTOCOLO", "VARCHAR(250)" },
    { "ID_PEDIDO", "NUMERIC(18,0)" },
    { "ID_PESSOA", "NUMERIC(18,0)" },
    { "CNPJ", "VARCHAR(250)" },
    { "ID_USUARIO", "NUMERIC(18,0)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
    { "DT_AUTORIZACAO", "TIMESTAMP" },
    { "HR_AUTORIAZACO", "VARCHAR(250)" },
    { "DT_LIMITE", "TIMESTAMP" },
    { "OBSERVACAO", "BLOB SUB_TYPE BINARY" },
    { "CD_EMPRESA", "NUMERIC(18,0)" },
    { "CD_CONDICAO_PGTO", "VARCHAR(255)" },
    { "TIPOCOB", "NUMERIC(18,0)" },
};

inline constexpr std::string_view AUTORIZACAO_VENDA_PRODUTO_KEY[] = { "ID_AUTORIZACAO_PRODUTO" };
// Belongs to an authorisation through ID_AUTORIZACAO, with a quantity, price and commission for
// each product. The line has its own ID_SINCRONISMO, so header and lines are marked independently.
inline constexpr Column AUTORIZACAO_VENDA_PRODUTO[] = {
    { "ID_AUTORIZACAO_PRODUTO", "NUMERIC(18,0)", NotNull },
    { "CD_EMPRESA", "NUMERIC(18,0)" },
    { "CD_PRODUTO", "VARCHAR(255)" },
    { "QT_PRODUTO", "NUMERIC(8,2)" },
    { "VL_PRECO_VENDA", "NUMERIC(8,2)" },
    { "PC_COMISSAO", "NUMERIC(8,2)" },
    { "ID_AUTORIZACAO", "NUMERIC(18,0)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
};

// The constraint is PK_ID_BANDEIRACARTAOCREDITO, which repeats neither the table's name nor this
// column's.
inline constexpr std::string_view BANDEIRA_CARTAO_KEY[] = { "ID_BANCOBANDEIRACARTAOCREDITO" };
// BANDEIRA is required without being part of the key. CD_CONDPAGTO is only six characters long,
// while CD_CONDICAO_PGTO elsewhere has 255, so a longer code does not fit here.
inline constexpr Column BANDEIRA_CARTAO[] = {
    { "ID_BANCOBANDEIRACARTAOCREDITO", "NUMERIC(18,0)", NotNull },
    { "BANDEIRA", "VARCHAR(250)", NotNull },
    { "CD_CONDPAGTO", "VARCHAR(6)" },
};

inline constexpr std::string_view ASSISTENCIA_KEY[] = { "ID_ASSISTENCIA" };
// The delivery address is ID_ENDERECO_ENTREGA here and ID_ENDERECO_LOCAL_ENTREGA in PEDIDO. It
// follows ID_SINCRONISMO, so the default is not in the last column of this table.
inline constexpr Column ASSISTENCIA[] = {
    { "ID_ASSISTENCIA", "NUMERIC(18,0)", NotNull },
    { "ID_PESSOA", "NUMERIC(18,0)" },
    { "ID_ATENDIMENTO", "NUMERIC(18,0)" },
    { "DT_ASSISTENCIA", "TIMESTAMP" },
    { "ID_REGIAO", "NUMERIC(18,0)" },
    { "SITUACAO", "VARCHAR(255)" },
    { "CARGA", "NUMERIC(18,0)" },
    { "ORDEM_PRODUCAO", "NUMERIC(18,0)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
    { "ID_ENDERECO_ENTREGA", "NUMERIC(18,0)" },
};

inline constexpr std::string_view ASSISTENCIA_PRODUTO_KEY[] = { "ID_ASSISTENCIA_PRODUTO" };
// Component and parent product each have a code and a derivation, under one CD_EMPRESA. QT_PRODUTO
// is NUMERIC(10,2), two digits wider than the quantity in PEDIDO_ITEM.
inline constexpr Column ASSISTENCIA_PRODUTO[] = {
    { "ID_ASSISTENCIA_PRODUTO", "NUMERIC(18,0)", NotNull },
    { "ID_ASSISTENCIA", "NUMERIC(18,0)" },
    { "CD_EMPRESA", "NUMERIC(18,0)" },
    { "CD_COMPONENTE", "VARCHAR(255)" },
    { "CD_DERIVACAO_COMPONENTE", "NUMERIC(18,0)" },
    { "CD_PRODUTO_PAI", "VARCHAR(255)" },
    { "CD_DERIVACAO_PAI", "NUMERIC(18,0)" },
    { "QT_PRODUTO", "NUMERIC(10,2)" },
    { "MOTIVO", "VARCHAR(255)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
    { "DT_FABRICACAO", "TIMESTAMP" },
};

inline constexpr std::string_view ASSISTENCIA_DTFABRICACAO_KEY[] = { "ID_DERIVACAODATAFABRICACAO" };
// Date and quantity are both NotNull though neither is in the key, so a row cannot be saved half
// filled. QUANTIDADE has a scale of 0 and takes whole pieces only, unlike QT_PRODUTO in
// ASSISTENCIA_PRODUTO.
inline constexpr Column ASSISTENCIA_DTFABRICACAO[] = {
    { "ID_DERIVACAODATAFABRICACAO", "NUMERIC(18,0)", NotNull },
    { "ID_ASSISTENCIA_PRODUTO", "NUMERIC(18,0)" },
    { "DT_FABRICACAO", "TIMESTAMP", NotNull },
    { "QUANTIDADE", "NUMERIC(18,0)", NotNull },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
};

inline constexpr std::string_view ASSISTENCIA_MAPEAMENTO_KEY[] = { "ID_MAPEAMENTO" };
// The image is referred to by ID_IMAGEM_MAPEAMENTO rather than stored in the row, so several
// products can share one picture.
inline constexpr Column ASSISTENCIA_MAPEAMENTO[] = {
    { "ID_MAPEAMENTO", "NUMERIC(18,0)", NotNull },
    { "NOME_ARQUIVO_REMOTO", "VARCHAR(250)" },
    { "CD_EMPRESA", "NUMERIC(18,0)" },
    { "CD_PRODUTO", "VARCHAR(255)" },
    { "CD_DERIVACAO", "NUMERIC(18,0)" },
    { "ID_IMAGEM_MAPEAMENTO", "NUMERIC(18,0)" },
};

// The constraint has the table's name without PK_, as does that of ASSISTENCIA_MAPEAMENTO_FIGURA.
inline constexpr std::string_view ASSISTENCIA_MAPEAMENTO_IMAGEM_KEY[] = { "ID_IMAGEM_MAPEAMENTO" };
// ID_ANEXO and CONTEUDO are both nullable, so a row can hold the bytes, point to an attachment, or
// do both.
inline constexpr Column ASSISTENCIA_MAPEAMENTO_IMAGEM[] = {
    { "ID_IMAGEM_MAPEAMENTO", "NUMERIC(18,0)", NotNull },
    { "ID_ANEXO", "NUMERIC(18,0)" },
    { "CONTEUDO", "BLOB SUB_TYPE BINARY" },
};

inline constexpr std::string_view ASSISTENCIA_MAPEAMENTO_FIGURA_KEY[] = { "ID_ASSIST_MAPFIGURA" };
// Ties a figure to a mapping and to the product it stands for. Company, product and derivation are
// nullable, so a figure can be placed before its product is known.
inline constexpr Column ASSISTENCIA_MAPEAMENTO_FIGURA[] = {
    { "ID_ASSIST_MAPFIGURA", "NUMERIC(18,0)", NotNull },
    { "CD_EMPRESA", "NUMERIC(18,0)" },
    { "CD_PRODUTO", "VARCHAR(255)" },
    { "ID_FIGURA", "NUMERIC(18,0)" },
    { "ID_MAPEAMENTO", "NUMERIC(18,0)" },
    { "CD_DERIVACAO", "NUMERIC(18,0)" },
};

inline constexpr std::string_view FIGURA_KEY[] = { "ID_FIGURA" };
// Holds no geometry of its own; the points are rows of COORDENADA that carry its ID_FIGURA.
inline constexpr Column FIGURA[] = {
    { "ID_FIGURA", "NUMERIC(18,0)", NotNull },
    { "TP_FIGURA", "VARCHAR(30)" },
    { "DS_GRUPO", "VARCHAR(50)" },
};

inline constexpr std::string_view COORDENADA_KEY[] = { "ID_COORDENADA" };
// X and Y are FLOAT, single precision with about seven significant digits, so they should not be
// compared for exact equality. No column gives the sequence of the points other than the id.
inline constexpr Column COORDENADA[] = {
    { "ID_COORDENADA", "NUMERIC(18,0)", NotNull },
    { "X", "FLOAT" },
    { "Y", "FLOAT" },
    { "ID_FIGURA", "NUMERIC(18,0)" },
};

inline constexpr std::string_view COMPOSICAOCARGA_KEY[] = { "ID_COMPOSICAOCARGA" };
// ID_EMPRESA is NotNull outside the key. ID_SINCRONISMO has no default here, so leaving it out
// stores null, whereas in COMPOSICAOCARGAPEDIDO it stores 0.
inline constexpr Column COMPOSICAOCARGA[] = {
    { "ID_COMPOSICAOCARGA", "NUMERIC(18,0)", NotNull },
    { "ID_EMPRESA", "NUMERIC(18,0)", NotNull },
    { "ID_REGIAO", "NUMERIC(18,0)" },
    { "NR_COMPOSICAO", "VARCHAR(250)" },
    { "DT_COMPOSICAO", "TIMESTAMP" },
    { "BO_ENVIAR", "VARCHAR(1)" },
    { "BO_ENVIADO", "VARCHAR(1)" },
    { "BO_COPIAR", "VARCHAR(1)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)" },
};

inline constexpr std::string_view COMPOSICAOCARGAPEDIDO_KEY[] = { "ID_COMPOSICAOCARGAPEDIDO" };
// SEQUENCIAENTREGA is required but not unique, so two orders of a load can have the same place in
// the delivery. Volume and weight have three decimals and the product total has two.
inline constexpr Column COMPOSICAOCARGAPEDIDO[] = {
    { "ID_COMPOSICAOCARGAPEDIDO", "NUMERIC(18,0)", NotNull },
    { "ID_COMPOSICAOCARGA", "NUMERIC(18,0)" },
    { "ID_PEDIDO", "NUMERIC(18,0)" },
    { "SEQUENCIAENTREGA", "NUMERIC(18,0)", NotNull },
    { "MODELO", "NUMERIC(18,0)" },
    { "QT_PECAS", "NUMERIC(18,0)" },
    { "CUBICO", "NUMERIC(11,3)" },
    { "PESOBRUTO", "NUMERIC(11,3)" },
    { "TOTALPRODUTOS", "NUMERIC(8,2)" },
    { "CHAVE", "NUMERIC(18,0)" },
    { "BO_COPIAR", "VARCHAR(1)" },
    { "ID_SINCRONISMO", "NUMERIC(18,0)", Nullable, "0" },
};

} // namespace detail

// The rows follow the script's order, so a new table goes where the script creates it and not at
// the end by habit. Constraint names are written out because several do not follow PK_ plus the
// table name. SITUACAO_CLIENTE and RESUMO_FAMILIA_CLIENTE give key columns with an empty name;
// PEDIDO_HISTORICO and PRODUTOICMS leave both empty.
inline constexpr Table kTables[] = {
    { "USUARIO", "PK_USUARIO", detail::USUARIO_KEY, detail::USUARIO },
    { "GRUPO", "PK_GRUPO", detail::GRUPO_KEY, detail::GRUPO },
    { "REGIAO", "PK_REGIAO", detail::REGIAO_KEY, detail::REGIAO },
    { "ROTA", "PK_ROTA", detail::ROTA_KEY, detail::ROTA },
    { "ROTAPLANEJAMENTO", "PK_ROTAPLANEJAMENTO", detail::ROTAPLANEJAMENTO_KEY, detail::ROTAPLANEJAMENTO },
    { "CIDADE_REGIAO", "PK_CIDADE_REGIAO", detail::CIDADE_REGIAO_KEY, detail::CIDADE_REGIAO },
    { "TABELA_SINCRONISMO", "PK_TABELA_SINCRONISMO", detail::TABELA_SINCRONISMO_KEY, detail::TABELA_SINCRONISMO },
    { "RPFILTRO", "PK_RPFILTRO", detail::RPFILTRO_KEY, detail::RPFILTRO },
    { "MENSAGEM", "PK_MENSAGEM", detail::MENSAGEM_KEY, detail::MENSAGEM },
    { "MENSAGEM_DESTINO", "PK_MENSAGEM_DESTINO", detail::MENSAGEM_DESTINO_KEY, detail::MENSAGEM_DESTINO },
    { "ANEXO", "PK_ANEXO", detail::ANEXO_KEY, detail::ANEXO },
    { "CLIENTE", "PK_CLIENTE", detail::CLIENTE_KEY, detail::CLIENTE },
    { "CONTATO", "PK_CONTATO", detail::CONTATO_KEY, detail::CONTATO },
    { "CLIENTE_CONTATO", "PK_CLIENTE_CONTATO", detail::CLIENTE_CONTATO_KEY, detail::CLIENTE_CONTATO },
    { "ENDERECO", "PK_ENDERECO", detail::ENDERECO_KEY, detail::ENDERECO },
    { "ENDERECO_EMAIL", "PK_ENDERECO_EMAIL", detail::ENDERECO_EMAIL_KEY, detail::ENDERECO_EMAIL },
    { "TELEFONE", "PK_TELEFONE", detail::TELEFONE_KEY, detail::TELEFONE },
    { "TIPO_LOGRADOURO", "PK_TIPO_LOGRADOURO", detail::TIPO_LOGRADOURO_KEY, detail::TIPO_LOGRADOURO },
    { "CIDADE", "PK_CIDADE", detail::CIDADE_KEY, detail::CIDADE },
    { "RAMO_ATIVIDADE_INTERNO", "PK_RAMO_ATIVIDADE_INTERNO", detail::RAMO_ATIVIDADE_INTERNO_KEY,
      detail::RAMO_ATIVIDADE_INTERNO },
    { "CLIENTERESUMO", "PK_CLIENTERESUMO", detail::CLIENTERESUMO_KEY, detail::CLIENTERESUMO },
    { "CLIENTE_CONDICAO_PAGAMENTO", "PK_CLIENTE_CONDICAO_PAGAMENTO", detail::CLIENTE_CONDICAO_PAGAMENTO_KEY,
      detail::CLIENTE_CONDICAO_PAGAMENTO },
    { "CHEQUEDEVOLVIDO", "PK_CHEQUEDEVOLVIDO", detail::CHEQUEDEVOLVIDO_KEY, detail::CHEQUEDEVOLVIDO },
    { "CONTASRECEBER", "PK_CONTASRECEBER", detail::CONTASRECEBER_KEY, detail::CONTASRECEBER },
    { "NOTAFISCALSAIDA", "PK_NOTAFISCALSAIDA", detail::NOTAFISCALSAIDA_KEY, detail::NOTAFISCALSAIDA },
    { "NOTAFISCALSAIDACOR", "PK_NOTAFISCALSAIDACOR", detail::NOTAFISCALSAIDACOR_KEY, detail::NOTAFISCALSAIDACOR },
    { "COMISSAO", "PK_COMISSAO", detail::COMISSAO_KEY, detail::COMISSAO },
    { "COMISSAO_DOCUMENTO", "PK_COMISSAO_DOCUMENTO", detail::COMISSAO_DOCUMENTO_KEY, detail::COMISSAO_DOCUMENTO },
    { "SITUACAO_CLIENTE", "", detail::SITUACAO_CLIENTE_KEY, detail::SITUACAO_CLIENTE },
    { "RESUMO_FAMILIA_CLIENTE", "", detail::RESUMO_FAMILIA_CLIENTE_KEY, detail::RESUMO_FAMILIA_CLIENTE },
    { "GRUPO_VOLUME_NEGOCIO", "PK_GRUPO_VOLUME_NEGOCIO", detail::GRUPO_VOLUME_NEGOCIO_KEY,
      detail::GRUPO_VOLUME_NEGOCIO },
    { "VOLUME_NEGOCIO", "PK_VOLUME_NEGOCIO", detail::VOLUME_NEGOCIO_KEY, detail::VOLUME_NEGOCIO },
    { "VOLUME_NEGOCIO_DETALHE", "PK_VOLUME_NEGOCIO_DETALHE", detail::VOLUME_NEGOCIO_DETALHE_KEY,
      detail::VOLUME_NEGOCIO_DETALHE },
    { "PESQUISA_COMERCIAL", "PK_PESQUISA_COMERCIAL", detail::PESQUISA_COMERCIAL_KEY, detail::PESQUISA_COMERCIAL },
    { "PESQUISA_CLIENTE", "PK_PESQUISA_CLIENTE", detail::PESQUISA_CLIENTE_KEY, detail::PESQUISA_CLIENTE },
    { "PESQUISA_COMERCIAL_QUESTAO", "PK_PESQUISA_COMERCIAL_QUESTAO", detail::PESQUISA_COMERCIAL_QUESTAO_KEY,
      detail::PESQUISA_COMERCIAL_QUESTAO },
    { "OPCAO_RESPOSTA", "PK_OPCAO_RESPOSTA", detail::OPCAO_RESPOSTA_KEY, detail::OPCAO_RESPOSTA },
    { "OPCAO_RESPOSTA_VALOR", "PK_OPCAO_RESPOSTA_VALOR", detail::OPCAO_RESPOSTA_VALOR_KEY,
      detail::OPCAO_RESPOSTA_VALOR },
    { "ATENDIMENTO", "PK_ATENDIMENTO", detail::ATENDIMENTO_KEY, detail::ATENDIMENTO },
    { "ATENDIMENTO_MOTIVO_NVENDA", "PK_ATENDIMENTO_MOTIVO_NVENDA", detail::ATENDIMENTO_MOTIVO_NVENDA_KEY,
      detail::ATENDIMENTO_MOTIVO_NVENDA },
    { "MOTIVO_NAO_VENDA", "PK_MOTIVO_NAO_VENDA", detail::MOTIVO_NAO_VENDA_KEY, detail::MOTIVO_NAO_VENDA },
    { "PEDIDO", "PK_PEDIDO", detail::PEDIDO_KEY, detail::PEDIDO },
    { "PEDIDO_ITEM", "PK_PEDIDO_ITEM", detail::PEDIDO_ITEM_KEY, detail::PEDIDO_ITEM },
    { "PEDIDO_ITEM_DERIVACAO", "PK_PEDIDO_ITEM_DERIVACAO", detail::PEDIDO_ITEM_DERIVACAO_KEY,
      detail::PEDIDO_ITEM_DERIVACAO },
    { "PEDIDO_ITEM_TABELA_PRECO_ITEM", "PEDIDO_ITEM_TABELA_PRECO_ITEM", detail::PEDIDO_ITEM_TABELA_PRECO_ITEM_KEY,
      detail::PEDIDO_ITEM_TABELA_PRECO_ITEM },
    { "PEDIDO_HISTORICO", {}, {}, detail::PEDIDO_HISTORICO },
    { "PEDIDO_RESUMO", "PK_PEDIDO_RESUMO", detail::PEDIDO_RESUMO_KEY, detail::PEDIDO_RESUMO },
    { "PEDIDOEMAIL", "PK_PEDIDOEMAIL", detail::PEDIDOEMAIL_KEY, detail::PEDIDOEMAIL },
    { "PRODUTO", "PK_PRODUTO", detail::PRODUTO_KEY, detail::PRODUTO },
    { "PRODUTOICMS", {}, {}, detail::PRODUTOICMS },
    { "ICMSSUBST", "PK_ICMSSUBST", detail::ICMSSUBST_KEY, detail::ICMSSUBST },
    { "DERIVACAO", "PK_DERIVACAO", detail::DERIVACAO_KEY, detail::DERIVACAO },
    { "PRODUTO_DERIVACAO", "PK_PRODUTO_DERIVACAO", detail::PRODUTO_DERIVACAO_KEY, detail::PRODUTO_DERIVACAO },
    { "PRODUTO_FOTO", "PK_PRODUTO_FOTO", detail::PRODUTO_FOTO_KEY, detail::PRODUTO_FOTO },
    { "PRODUTO_PAI_COMPONENTE", "PK_PRODUTO_PAI_COMPONENTE", detail::PRODUTO_PAI_COMPONENTE_KEY,
      detail::PRODUTO_PAI_COMPONENTE },
    { "TABELA_PRECO", "PK_TABELA_PRECO", detail::TABELA_PRECO_KEY, detail::TABELA_PRECO },
    { "TABELA_PRECO_ITEM", "PK_TABELA_PRECO_ITEM", detail::TABELA_PRECO_ITEM_KEY, detail::TABELA_PRECO_ITEM },
    { "TABELA_PRECO_ITEM_CLIENTE", "PK_TABELA_PRECO_ITEM_CLIENTE", detail::TABELA_PRECO_ITEM_CLIENTE_KEY,
      detail::TABELA_PRECO_ITEM_CLIENTE },
    { "TABELA_PRECO_RELACIONAMENTO", "PK_TABELA_PRECO_RELACIONAMENTO", detail::TABELA_PRECO_RELACIONAMENTO_KEY,
      detail::TABELA_PRECO_RELACIONAMENTO },
    { "CONDICAO_PAGAMENTO", "PK_CONDICAO_PAGAMENTO", detail::CONDICAO_PAGAMENTO_KEY, detail::CONDICAO_PAGAMENTO },
    { "TIPO_COBRANCA", "PK_TIPO_COBRANCA", detail::TIPO_COBRANCA_KEY, detail::TIPO_COBRANCA },
    { "MODALIDADE_NEGOCIACAO", "PK_MODALIDADE_NEGOCIACAO", detail::MODALIDADE_NEGOCIACAO_KEY,
      detail::MODALIDADE_NEGOCIACAO },
    { "REGIAO_TIPO_COBRANCA", "PK_REGIAO_TIPO_COBRANCA", detail::REGIAO_TIPO_COBRANCA_KEY,
      detail::REGIAO_TIPO_COBRANCA },
    { "REGIAO_CONDICAO_PAGAMENTO", "PK_REGIAO_CONDICAO_PAGAMENTO", detail::REGIAO_CONDICAO_PAGAMENTO_KEY,
      detail::REGIAO_CONDICAO_PAGAMENTO },
    { "REGIAO_MODALIDADE_NEGOCIACAO", "PK_REGIAO_MODALIDADE_NEGOCIACAO", detail::REGIAO_MODALIDADE_NEGOCIACAO_KEY,
      detail::REGIAO_MODALIDADE_NEGOCIACAO },
    { "AUTORIZACAO_VENDA", "PK_AUTORIZACAO_VENDA", detail::AUTORIZACAO_VENDA_KEY, detail::AUTORIZACAO_VENDA },
    { "AUTORIZACAO_VENDA_PRODUTO", "PK_AUTORIZACAO_VENDA_PRODUTO", detail::AUTORIZACAO_VENDA_PRODUTO_KEY,
      detail::AUTORIZACAO_VENDA_PRODUTO },
    { "BANDEIRA_CARTAO", "PK_ID_BANDEIRACARTAOCREDITO", detail::BANDEIRA_CARTAO_KEY, detail::BANDEIRA_CARTAO },
    { "ASSISTENCIA", "PK_ASSISTENCIA", detail::ASSISTENCIA_KEY, detail::ASSISTENCIA },
    { "ASSISTENCIA_PRODUTO", "PK_ASSISTENCIA_PRODUTO", detail::ASSISTENCIA_PRODUTO_KEY, detail::ASSISTENCIA_PRODUTO },
    { "ASSISTENCIA_DTFABRICACAO", "PK_ASSISTENCIA_DTFABRICACAO", detail::ASSISTENCIA_DTFABRICACAO_KEY,
      detail::ASSISTENCIA_DTFABRICACAO },
    { "ASSISTENCIA_MAPEAMENTO", "PK_ASSISTENCIA_MAPEAMENTO", detail::ASSISTENCIA_MAPEAMENTO_KEY,
      detail::ASSISTENCIA_MAPEAMENTO },
    { "ASSISTENCIA_MAPEAMENTO_IMAGEM", "ASSISTENCIA_MAPEAMENTO_IMAGEM", detail::ASSISTENCIA_MAPEAMENTO_IMAGEM_KEY,
      detail::ASSISTENCIA_MAPEAMENTO_IMAGEM },
    { "ASSISTENCIA_MAPEAMENTO_FIGURA", "ASSISTENCIA_MAPEAMENTO_FIGURA", detail::ASSISTENCIA_MAPEAMENTO_FIGURA_KEY,
      detail::ASSISTENCIA_MAPEAMENTO_FIGURA },
    { "FIGURA", "PK_FIGURA", detail::FIGURA_KEY, detail::FIGURA },
    { "COORDENADA", "PK_COORDENADA", detail::COORDENADA_KEY, detail::COORDENADA },
    { "COMPOSICAOCARGA", "PK_COMPOSICAOCARGA", detail::COMPOSICAOCARGA_KEY, detail::COMPOSICAOCARGA },
    { "COMPOSICAOCARGAPEDIDO", "PK_COMPOSICAOCARGAPEDIDO", detail::COMPOSICAOCARGAPEDIDO_KEY,
      detail::COMPOSICAOCARGAPEDIDO },
};

// The array's size comes from its rows, so a row lost or added by accident would otherwise go
// unnoticed. This stops the build until the number is changed on purpose.
static_assert(std::size(kTables) == 78);
// Counts key columns and not names, so the two tables with unnamed keys are included: 78 less
// PEDIDO_HISTORICO and PRODUTOICMS is 76. It catches a row whose key array was left as empty
// braces.
static_assert(std::ranges::count_if(kTables, [](const Table &t) { return !t.keyColumns.empty(); }) == 76);

} // namespace SchemaExpectation
