/*
 * Rebuilds rows of the database from copy files, driven by a fixed layout for each table that
 * names its columns, sort order and key. The command reads a selected table's files into one
 * in-memory table, lets the user pick rows there, looks up each picked row in the destination and
 * then updates or inserts it. The lookup must come before the write, because its result chooses
 * between the two statements and supplies the old key. Lookups, writes, commits and the list's own
 * query run on the single transaction held by the restore object.
 */
#include "client/maintenance/RestaurarCopiaRegras.h"

#include "client/maintenance/CopiaCsv.h"
#include "platform/Exception.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbMetadata.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/FieldValue.h"
#include "platform/data/MemTable.h"
#include "qn/messagebox/MessageTexts.h"
#include "qn/utils/QNIdGenerator.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// "NAME:kind" items: n a number (floating point), i a whole number, d a
// date and time, b a blob, digits a text of that length.
QList<FieldDef> campos(const QString &especificacao)
{
    // Every item needs its colon, since the part after it is read unconditionally. The letters are
    // tested first and whatever is left is taken as a length: "CODEMP:n" gives a Float without a
    // size, "TIPOCLI:20" a String of size 20. A mistyped letter raises no error; toInt() makes it
    // a String of size 0.
    QList<FieldDef> resultado;
    for (const QString &item : especificacao.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList partes = item.split(u':');
        FieldDef def;
        def.name = partes.at(0);
        const QString tipo = partes.at(1);
        if (tipo == u"n"_s)
            def.type = FieldType::Float;
        else if (tipo == u"i"_s)
            def.type = FieldType::Integer;
        else if (tipo == u"d"_s)
            def.type = FieldType::DateTime;
        else if (tipo == u"b"_s)
            def.type = FieldType::Memo;
        else {
            def.type = FieldType::String;
            def.size = tipo.toInt();
        }
        resultado << def;
    }
    return resultado;
}

// Each name in a layout's key list must also be selected by that table's query in consultaDe,
// because ExisteRegistro reads the found row's key from there. The key list and the sort order are
// independent: TBASSISTENCIAS sorts by CODCLI before CODREG, but its key lists CODREG first. Its
// ID_ASSISTENCIA stays out of the column list on purpose of the insert, where GravarRegistro
// appends it separately; in both places it would be named twice.
QList<TLayoutCopia> criarLayouts()
{
    return {
        { u"TBCLIENTES"_s,
          u"CODEMP;CODCLI"_s,
          true,
          { u"CODEMP"_s, u"CODCLI"_s },
          campos(u"CODEMP:n CODCLI:n TIPOCLI:20 RAZSOC:40 FANTASIA:40 ENDERECO:40 COMPLEMENTO:40 BAIRRO:20 CEP:8 "
                 u"CGC:14 INSCEST:14 CPF:11 RG:15 SUFRAMA:9 VALID_SUFRAMA:d FONE1:11 FONE2:11 FAX:11 EMAIL:100 "
                 u"HOMEPAGE:100 DATACAD:d ENDER_ENT:40 COMPL_ENT:40 CEP_ENT:8 BAIRRO_ENT:20 ENDER_COB:40 "
                 u"COMPL_COB:40 CEP_COB:8 BAIRRO_COB:20 CGC_COB:14 ENDCORRESP:1 DATAFUND:d SOCIO1:30 SOCIO2:30 "
                 u"SOCIO3:30 CPF1:11 CPF2:11 CPF3:11 FATURAMENTO:n ANO:n SITUACAO:1 CODCID:7 CODCID_1:7 CODCID_2:7 "
                 u"CODEMP_1:n CODREG:n CODATV:n TIPOCOB:n GRUPO:n ROTEIRO:5 ALERTA_PLUVAN:b CODTNS:n ALTERADO:1 "
                 u"CAMPOS_ALTERADOS:50 ENVIADO:1"_s) },
        { u"TBCLIENTESCONT"_s,
          u"CODEMP;CODCLI;SEQUENCIA"_s,
          true,
          { u"CODEMP"_s, u"CODCLI"_s, u"SEQUENCIA"_s },
          campos(u"CODEMP:n CODCLI:n SEQUENCIA:n NOME:30 SETOR:15 CARGO:20 FONE1:11 RAMAL1:6 FONE2:11 FAX:11 "
                 u"EMAIL:35 INCLUIDO_ALTERADO:1 ENVIADO:1"_s) },
        { u"VDPEDIDOS"_s,
          u"CODEMP;CODFIL;PEDIDO;TIPO"_s,
          false,
          { u"CODEMP"_s, u"CODFIL"_s, u"PEDIDO"_s, u"TIPO"_s },
          campos(u"CODEMP:n CODFIL:n PEDIDO:n TIPO:1 DTPEDIDO:d DTSISTEMA:d DTEMISSAO:d ROTEIRO:n ENCARGOS:n "
                 u"SITUACAO:11 MOTIVO_CANC:40 DATA_CANC:d RESP_CANC:15 USUARIO_CANC:20 OBSERV1:50 OBSERV2:50 "
                 u"OBSERV3:50 ENCARREGADO_LIB:8 DATA_LIB:d MOTIVO_LIB:40 VERIFICAR:15 PESO_LIQUIDO:n PESO_BRUTO:n "
                 u"TOTAL_PRODS:n BASEIPI:n VALORIPI:n VDESCONTO:n VALOR_NOTA:n ENDER_ENT:40 COMPL_ENT:40 CEP_ENT:8 "
                 u"BAIRRO_ENT:20 CODCID:7 TIPOCOB:n CODCPG:6 CODTNS:n CARGA:n NFS_IMPRESSA:n INCLUIU:n ALTEROU:n "
                 u"CODREP:n CODCLI:n CODREG:n ORDPRO:n SEQUENCIA:2 DTSAIDA:d MODELO:i CGC:14 ENVIADO:1 DESCICMS:n "
                 u"DESCICMS_BC:n DESCICMS_PERC:n VALORSUBST:n"_s) },
        { u"VDPEDIDOSPRO"_s,
          u"CODEMP;CODFIL;PEDIDO;TIPO;CODPRO"_s,
          false,
          { u"CODEMP"_s, u"CODFIL"_s, u"PEDIDO"_s, u"TIPO"_s, u"CODPRO"_s },
          campos(u"CODEMP:n CODFIL:n PEDIDO:n TIPO:1 CODPRO:9 QUANT:n UNIDADE:3 PVENDA:n PRECO_ORIGINAL:n "
                 u"PCOMISSAO:n ALIQIPI:n BASEIPI:n VALORIPI:n PESO_LIQUIDO:n PESO_BRUTO:n PDESCONTO:n VDESCONTO:n "
                 u"TOT_PRODUTO:n TOT_LIQUIDO:n COMISSAO_FIXA:1 MOTCOM:n CODTNS:n DESCICMS_PERC:n"_s) },
        { u"VDPEDIDOSCOR"_s,
          u"CODEMP;CODFIL;PEDIDO;TIPO;CODPRO;COR"_s,
          true,
          { u"CODEMP"_s, u"CODFIL"_s, u"PEDIDO"_s, u"TIPO"_s, u"CODPRO"_s, u"COR"_s },
          campos(u"CODEMP:n CODFIL:n PEDIDO:n TIPO:1 CODPRO:9 COR:n MOTIVO:7 QUANT:n"_s) },
        { u"TBCOMPOSICAO"_s,
          u"CODEMP;CODFIL;SEQUENCIA"_s,
          true,
          { u"CODEMP"_s, u"CODFIL"_s, u"SEQUENCIA"_s },
          campos(u"CODEMP:n CODFIL:n SEQUENCIA:i SEQCOMPOSICAO:6 CODREG:n DATACOM:d ENVIAR:1 ENVIADO:1"_s) },
        { u"TBCOMPOSPEDI"_s,
          u"CODEMP;CODFIL;SEQUENCIA;PEDIDO"_s,
          true,
          { u"CODEMP"_s, u"CODFIL"_s, u"SEQUENCIA"_s, u"PEDIDO"_s },
          campos(u"CODEMP:n CODFIL:n SEQUENCIA:i CHAVE:i SEQENTREGA:i PEDIDO:n CODCLI:n NUMPECAS:i PESOBRUTO:n "
                 u"CUBICO:n TOTALPRODUTOS:n MODELO:i"_s) },
        { u"TBASSISTENCIAS"_s,
          u"CODEMP;CODFIL;CODCLI;CODREG;DATASOL"_s,
          true,
          { u"CODEMP"_s, u"CODFIL"_s, u"CODREG"_s, u"CODCLI"_s, u"DATASOL"_s },
          campos(u"CODEMP:n CODFIL:n CODREG:n CODCLI:n DATASOL:d TRANSMITIDO:1 DESCRICAO1:60 DESCRICAO2:60 "
                 u"DESCRICAO3:60 DESCRICAO4:60 PEDIDO:n"_s),
          u"ID_ASSISTENCIA"_s },
    };
}

QVariant valorCopia(const DataSet &copia, const QString &campo)
{
    return copia.fieldByName(campo).value();
}

// The first row of a query with the copy row's values bound by name (TIPO
// is always "P"); the statement keeps the row.
bool consultar(FbStatement &consulta, const DataSet &copia)
{
    // The parameter names in the SQL are the link to the copy row: apart from TIPO, each one must
    // be a column of the table's layout. A new condition in consultaDe therefore needs no change
    // here as long as it uses such a name.
    for (const QString &nome : consulta.paramNames()) {
        if (nome == u"TIPO"_s)
            consulta.setString(nome, u"P"_s);
        else {
            // An empty text (a customer without CGC) finds nobody.
            const QVariant valor = valorCopia(copia, nome);
            // Only texts are turned into null, blanks included; a numeric 0 is bound as it is. In
            // SQL a comparison with null is never true, so for a customer with a blank CGC the
            // condition CGC = :CGC drops out and only CODCLI can find a row. Bound as an empty
            // text, it could match another customer stored with an empty CGC.
            if (valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty())
                consulta.setNull(nome);
            else
                consulta.setValue(nome, valor);
        }
    }
    // The parameters must all be set before the query is opened. False means no row was found;
    // after true the statement stands on the row, ready for texto and for reading the key.
    consulta.open();
    return consulta.fetch();
}

QString texto(const FbStatement &consulta, const QString &coluna)
{
    // A column that the query lacks and a null value both give an empty text, so a description can
    // be built without checks when a LEFT JOIN found no partner.
    const int indice = consulta.columnIndex(coluna);
    if (indice < 0 || consulta.isNull(indice))
        return {};
    return FieldValue::toText(consulta.value(indice));
}

// A table's lookup query together with the function that words its result. The function reads the
// statement's current row, so it may only be called after a successful fetch and while the
// statement still exists.
struct Consulta
{
    QString sql;
    std::function<QString(const FbStatement &)> descricao;
};

// Picks the query by exact, case-sensitive name. ExisteRegistro passes the name from the layout,
// not the one read from PLUVAN_TABELAS, so differences of case or blanks there don't matter here.
// A table added to criarLayouts needs a branch here too, or its first picked row ends in the
// exception at the end.
Consulta consultaDe(const QString &tabela)
{
    // Captured by value in the description functions below, because they are returned and called
    // after this function has ended.
    const auto linhas = [](const QStringList &partes) { return partes.join(u'\r'); };
    // The parentheses around the OR keep both alternatives within the same CODEMP. AND binds
    // tighter than OR, so without them an equal CGC would find customers of other companies as
    // well.
    if (tabela == u"TBCLIENTES"_s)
        return { u"SELECT C.CODEMP, C.CODCLI, C.RAZSOC, CI.CIDADE, CI.ESTADO FROM TBCLIENTES C "
                 u"LEFT JOIN TBCIDADES CI ON CI.CODCID = C.CODCID "
                 u"WHERE C.CODEMP = :CODEMP AND (C.CODCLI = :CODCLI OR C.CGC = :CGC)"_s,
                 [linhas](const FbStatement &c) {
                     return linhas({ u"Já Existe Cliente Cadastrado com este Código/CNPJ: "_s,
                                     u"Código: "_s + texto(c, u"CODCLI"_s), u"Raz. Social: "_s + texto(c, u"RAZSOC"_s),
                                     u"Cidade: "_s + texto(c, u"CIDADE"_s), u"U.F: "_s + texto(c, u"ESTADO"_s) });
                 } };
    if (tabela == u"TBCLIENTESCONT"_s)
        return { u"SELECT CODEMP, CODCLI, SEQUENCIA, NOME, SETOR, CARGO, FONE1 FROM TBCLIENTESCONT "
                 u"WHERE CODEMP = :CODEMP AND CODCLI = :CODCLI AND SEQUENCIA = :SEQUENCIA"_s,
                 [linhas](const FbStatement &c) {
                     return linhas({ u"Já Existe Contatos deste Cliente Cadastrado com este Nome "_s,
                                     u"Código: "_s + texto(c, u"CODCLI"_s), u"Nome: "_s + texto(c, u"NOME"_s),
                                     u"Setor: "_s + texto(c, u"SETOR"_s), u"Cargo: "_s + texto(c, u"CARGO"_s),
                                     u"Fone: "_s + texto(c, u"FONE1"_s) });
                 } };
    // LEFT JOIN keeps the order findable when its customer or city is missing; an inner join would
    // report no existing row and lead to an insert of an order that is already there. The user
    // then sees the line with a gap, such as "Cliente: 10 - ".
    if (tabela == u"VDPEDIDOS"_s)
        return { u"SELECT P.CODEMP, P.CODFIL, P.PEDIDO, P.TIPO, P.DTPEDIDO, P.CODCLI, P.TOTAL_PRODS, C.RAZSOC, "
                 u"CI.CIDADE, CI.ESTADO FROM VDPEDIDOS P "
                 u"LEFT JOIN TBCLIENTES C ON C.CODEMP = P.CODEMP AND C.CODCLI = P.CODCLI "
                 u"LEFT JOIN TBCIDADES CI ON CI.CODCID = C.CODCID "
                 u"WHERE P.CODEMP = :CODEMP AND P.CODFIL = :CODFIL AND P.PEDIDO = :PEDIDO AND P.TIPO = :TIPO"_s,
                 [linhas](const FbStatement &c) {
                     return linhas({ u"Já Existe Pedido cadastrado com este Número "_s,
                                     u"Pedido: "_s + texto(c, u"PEDIDO"_s),
                                     u"Data do Pedido: "_s + texto(c, u"DTPEDIDO"_s),
                                     u"Cliente: "_s + texto(c, u"CODCLI"_s) + u" - "_s + texto(c, u"RAZSOC"_s),
                                     u"Cidade: "_s + texto(c, u"CIDADE"_s) + u" - "_s + texto(c, u"ESTADO"_s),
                                     u"Valor Produtos: "_s + texto(c, u"TOTAL_PRODS"_s) });
                 } };
    // The product and colour tables only supply readable names for the question. The key columns
    // come from P itself, so they are filled even when neither join finds a row.
    if (tabela == u"VDPEDIDOSCOR"_s)
        return { u"SELECT P.CODEMP, P.CODFIL, P.PEDIDO, P.TIPO, P.CODPRO, P.COR, P.QUANT, PR.DESCRICAO, CO.SIGLA "
                 u"FROM VDPEDIDOSCOR P "
                 u"LEFT JOIN TBPRODUTOS PR ON PR.CODEMP = P.CODEMP AND PR.CODPRO = P.CODPRO "
                 u"LEFT JOIN TBCORES CO ON CO.CODEMP = P.CODEMP AND CO.COR = P.COR "
                 u"WHERE P.CODEMP = :CODEMP AND P.CODFIL = :CODFIL AND P.PEDIDO = :PEDIDO AND P.TIPO = :TIPO "
                 u"AND P.CODPRO = :CODPRO AND P.COR = :COR"_s,
                 [linhas](const FbStatement &c) {
                     return linhas({ u"Esta Cor deste Produto deste Pedido já está cadastrada no Sistema "_s,
                                     u"Pedido: "_s + texto(c, u"PEDIDO"_s), u"Produto: "_s + texto(c, u"DESCRICAO"_s),
                                     u"Cor: "_s + texto(c, u"SIGLA"_s), u"Quant: "_s + texto(c, u"QUANT"_s) });
                 } };
    if (tabela == u"VDPEDIDOSPRO"_s)
        return { u"SELECT P.CODEMP, P.CODFIL, P.PEDIDO, P.TIPO, P.CODPRO, P.QUANT, PR.DESCRICAO FROM VDPEDIDOSPRO P "
                 u"LEFT JOIN TBPRODUTOS PR ON PR.CODEMP = P.CODEMP AND PR.CODPRO = P.CODPRO "
                 u"WHERE P.CODEMP = :CODEMP AND P.CODFIL = :CODFIL AND P.PEDIDO = :PEDIDO AND P.TIPO = :TIPO "
                 u"AND P.CODPRO = :CODPRO"_s,
                 [linhas](const FbStatement &c) {
                     return linhas({ u"Este Produto deste Pedido já está cadastrado no Sistema"_s,
                                     u"Pedido: "_s + texto(c, u"PEDIDO"_s), u"Produto: "_s + texto(c, u"DESCRICAO"_s),
                                     u"Quant: "_s + texto(c, u"QUANT"_s) });
                 } };
    if (tabela == u"TBASSISTENCIAS"_s)
        return { u"SELECT A.CODEMP, A.CODFIL, A.CODREG, A.CODCLI, A.DATASOL, A.DESCRICAO1, A.DESCRICAO2, "
                 u"A.DESCRICAO3, A.DESCRICAO4, C.RAZSOC FROM TBASSISTENCIAS A "
                 u"LEFT JOIN TBCLIENTES C ON C.CODEMP = A.CODEMP AND C.CODCLI = A.CODCLI "
                 u"WHERE A.CODEMP = :CODEMP AND A.CODFIL = :CODFIL AND A.CODREG = :CODREG AND A.CODCLI = :CODCLI "
                 u"AND A.DATASOL = :DATASOL"_s,
                 [linhas](const FbStatement &c) {
                     // The first description line is shown even when empty; the three others are
                     // added only when they hold text, so the number of lines varies.
                     QStringList partes
                         = { u"Assistência já está cadastrada no Sistema"_s, u"CodCli: "_s + texto(c, u"CODCLI"_s),
                             u"Razão Social: "_s + texto(c, u"RAZSOC"_s), u"Data Solic.: "_s + texto(c, u"DATASOL"_s),
                             u"Observ.: "_s + texto(c, u"DESCRICAO1"_s) };
                     // The nine blanks equal the length of "Observ.: ", which sets the further
                     // description lines under the start of the first one. A change to that label
                     // needs the same change to the count.
                     for (const QString &coluna : { u"DESCRICAO2"_s, u"DESCRICAO3"_s, u"DESCRICAO4"_s })
                         if (!texto(c, coluna).isEmpty())
                             partes << QString(9, u' ') + texto(c, coluna);
                     return linhas(partes);
                 } };
    if (tabela == u"TBCOMPOSICAO"_s)
        return { u"SELECT CODEMP, CODFIL, SEQUENCIA, SEQCOMPOSICAO, DATACOM FROM TBCOMPOSICAO "
                 u"WHERE CODEMP = :CODEMP AND CODFIL = :CODFIL AND SEQUENCIA = :SEQUENCIA"_s,
                 [linhas](const FbStatement &c) {
                     return linhas({ u"Esta Composição de Carga já está cadastrada no Sistema"_s,
                                     u"Composição: "_s + texto(c, u"SEQCOMPOSICAO"_s),
                                     u"Data Composição: "_s + texto(c, u"DATACOM"_s) });
                 } };
    // The load's SEQCOMPOSICAO and DATACOM are stored in TBCOMPOSICAO, not in TBCOMPOSPEDI, hence
    // the join on CODEMP, CODFIL and SEQUENCIA. If the load itself is not there, both lines show
    // only their labels.
    if (tabela == u"TBCOMPOSPEDI"_s)
        return { u"SELECT P.CODEMP, P.CODFIL, P.SEQUENCIA, P.PEDIDO, C.SEQCOMPOSICAO, C.DATACOM FROM TBCOMPOSPEDI P "
                 u"LEFT JOIN TBCOMPOSICAO C ON C.CODEMP = P.CODEMP AND C.CODFIL = P.CODFIL "
                 u"AND C.SEQUENCIA = P.SEQUENCIA "
                 u"WHERE P.CODEMP = :CODEMP AND P.CODFIL = :CODFIL AND P.SEQUENCIA = :SEQUENCIA "
                 u"AND P.PEDIDO = :PEDIDO"_s,
                 [linhas](const FbStatement &c) {
                     return linhas({ u"Este Pedido desta Composição de Carga já está cadastrado no Sistema"_s,
                                     u"Composição: "_s + texto(c, u"SEQCOMPOSICAO"_s),
                                     u"Data Composição: "_s + texto(c, u"DATACOM"_s),
                                     u"Pedido: "_s + texto(c, u"PEDIDO"_s) });
                 } };
    throw Exception(u"Tabela %1 não é restaurada por cópia."_s.arg(tabela));
}

// The destination table's columns, in order.
QStringList colunasDe(FbTransaction &transacao, const QString &tabela)
{
    // Read from the database's metadata on each call, which means once for every row
    // GravarRegistro writes. This lets the write follow the columns that the destination really
    // has.
    QStringList colunas;
    for (const FbFieldInfo &campo : FbMetadata(transacao).fields(tabela))
        colunas << campo.name;
    return colunas;
}

} // namespace

const QList<TLayoutCopia> &RestaurarCopiaRegras::Layouts()
{
    // Built on the first call and kept until the program ends. The pointers handed out by Layout
    // point into this list, so it must stay unchanged after it is built.
    static const QList<TLayoutCopia> layouts = criarLayouts();
    return layouts;
}

const TLayoutCopia *RestaurarCopiaRegras::Layout(const QString &tabela)
{
    // Blanks around the given name are ignored, as in ArquivosCopia, so both accept the same
    // spelling of a table.
    for (const TLayoutCopia &layout : Layouts())
        if (layout.tabela.compare(tabela.trimmed(), Qt::CaseInsensitive) == 0)
            return &layout;
    return nullptr;
}

QStringList RestaurarCopiaRegras::ArquivosCopia(const QDir &pasta, const QString &tabela)
{
    // COPIA has to follow the table name directly, which keeps tables apart when one name begins
    // another: for TBCLIENTES, "TBCLIENTESCOPIA1.BAK" matches, but "TBCLIENTESCONTCOPIA1.BAK" does
    // not. The name is escaped so that each of its characters stands for itself, and the anchors
    // make the whole file name count.
    const QRegularExpression padrao(u"^"_s + QRegularExpression::escape(tabela.trimmed() + u"COPIA"_s) + u".*\\.BAK$"_s,
                                    QRegularExpression::CaseInsensitiveOption);
    QStringList arquivos;
    for (const QFileInfo &info : pasta.entryInfoList(QDir::Files, QDir::Name))
        if (padrao.match(info.fileName()).hasMatch())
            arquivos << info.filePath();
    return arquivos;
}

void RestaurarCopiaRegras::CriarTabelaCopia(MemTable &copia, const TLayoutCopia &layout)
{
    // The table is closed and its old definitions cleared first, so the same MemTable can be used
    // again for another layout. Rows it held belong to the old columns and are not carried over.
    copia.close();
    copia.fieldDefs().clear();
    copia.fieldDefs().add(u"SELECTED"_s, FieldType::Boolean);
    for (const FieldDef &def : layout.campos)
        copia.fieldDefs().add(def);
    copia.createTable();
    copia.open();
}

bool RestaurarCopiaRegras::RetornaTabelaOrigem(MemTable &copia, const QDir &pasta, const QString &tabela)
{
    // An unknown table is refused before copia is touched, so the caller's table keeps whatever
    // state it had.
    const TLayoutCopia *layout = Layout(tabela);
    if (!layout)
        return false;
    CriarTabelaCopia(copia, *layout);
    // The controls are switched off while rows are loaded and sorted, so an attached view does not
    // follow each step. Each disableControls needs its enableControls; the catch block provides it
    // on failure, as otherwise the view would stay frozen after an unreadable file.
    copia.disableControls();
    try {
        // All files go into the same table, one after the other in name order, and the sort comes
        // last so that rows from different files are mixed by key. Without any file the table is
        // left open and empty, and the result is still true.
        for (const QString &arquivo : ArquivosCopia(pasta, layout->tabela))
            CopiaCsv::Carregar(copia, CopiaCsv::LerArquivo(arquivo), layout->porTexto);
        copia.sortOn(layout->ordem);
        copia.first();
    } catch (...) {
        copia.enableControls();
        throw;
    }
    copia.enableControls();
    return true;
}

void RestaurarCopiaRegras::RotularColunas(MemTable &copia, FbTransaction &transacao)
{
    // The blank caption is set first and the loop below skips SELECTED, so an entry of that name
    // in the dictionary cannot replace it. The copy table must already be open with its fields.
    copia.fieldByName(u"SELECTED").setDisplayLabel(u" "_s);
    FbStatement dicionario(transacao, u"SELECT FIELDNAME, DISPLAYLABEL FROM RPDICFIELDS"_s);
    dicionario.open();
    while (dicionario.fetch()) {
        const QString legenda = dicionario.getString(1).trimmed();
        // The dictionary is read whole and not only for this table, so many names have no field
        // here and findField returns null for them. A column without an entry, or with an empty
        // caption, keeps the label it had.
        Field *campo = copia.findField(dicionario.getString(0).trimmed());
        if (campo && !legenda.isEmpty() && campo->fieldName().compare(u"SELECTED"_s, Qt::CaseInsensitive) != 0)
            campo->setDisplayLabel(legenda);
    }
}

void RestaurarCopiaRegras::CriarLista(MemTable &lista)
{
    lista.close();
    lista.fieldDefs().clear();
    lista.fieldDefs().add(u"SELECTED"_s, FieldType::Boolean);
    lista.fieldDefs().add(u"IMAGEINDEX"_s, FieldType::Integer);
    lista.fieldDefs().add(u"PADRAO"_s, FieldType::Integer);
    lista.fieldDefs().add(u"NOMEFANTASIA"_s, FieldType::String, 30);
    lista.fieldDefs().add(u"DATAORIGEM"_s, FieldType::DateTime);
    lista.fieldDefs().add(u"NOMETABELA"_s, FieldType::String, 20);
    lista.createTable();
    lista.open();
    lista.fieldByName(u"NOMEFANTASIA").setDisplayLabel(u"NOME TABELA"_s);
    lista.fieldByName(u"DATAORIGEM").setDisplayLabel(u"DATA CÓPIA"_s);
    // Hidden from the user but still needed: restaurarTabela takes the table's real name from this
    // column, while NOMEFANTASIA only serves for display.
    lista.fieldByName(u"NOMETABELA").setVisible(false);
}

void RestaurarCopiaRegras::MontarLista(MemTable &lista, FbTransaction &transacao, const QDir &pasta)
{
    // Created only when it is not open yet. On later calls the rows alone are emptied, so the
    // fields and the labels set by CriarLista stay.
    if (!lista.isActive())
        CriarLista(lista);
    lista.disableControls();
    lista.emptyTable();
    try {
        FbStatement consulta(transacao,
                             u"SELECT PADRAO, NOMEFANTASIA, NOMETABELA FROM PLUVAN_TABELAS "
                             u"WHERE PADRAO <= 4 ORDER BY PADRAO"_s);
        consulta.open();
        while (consulta.fetch()) {
            const QString tabela = consulta.getString(2).trimmed();
            const QStringList arquivos = ArquivosCopia(pasta, tabela);
            // Tables without copy files are left out, which also guarantees that constFirst()
            // below has an element to return.
            if (arquivos.isEmpty())
                continue;
            lista.append();
            // Each refill starts with nothing selected and IMAGEINDEX at -1, so ticks made before
            // the call are lost.
            lista.fieldByName(u"SELECTED").setAsBoolean(false);
            lista.fieldByName(u"IMAGEINDEX").setAsInteger(-1);
            lista.fieldByName(u"PADRAO").setValue(consulta.value(0));
            lista.fieldByName(u"NOMEFANTASIA").setAsString(consulta.getString(1).trimmed());
            lista.fieldByName(u"NOMETABELA").setAsString(tabela);
            lista.fieldByName(u"DATAORIGEM").setAsDateTime(QFileInfo(arquivos.constFirst()).lastModified());
            lista.post();
        }
        lista.first();
    } catch (...) {
        lista.enableControls();
        throw;
    }
    lista.enableControls();
}

RestaurarCopiaRegras::TRegistroExistente RestaurarCopiaRegras::ExisteRegistro(FbTransaction &transacao,
                                                                              const TLayoutCopia &layout,
                                                                              const DataSet &copia)
{
    // The result copies the text and key values out of the statement, so it stays usable after the
    // statement is gone. With no row found it keeps its defaults: existe false, the text "OK" and
    // an empty key.
    const Consulta consulta = consultaDe(layout.tabela);
    FbStatement comando(transacao, consulta.sql);
    TRegistroExistente resultado;
    if (!consultar(comando, copia))
        return resultado;
    resultado.existe = true;
    resultado.texto = consulta.descricao(comando);
    // The values are stored in the order of layout.chaves; GravarRegistro pairs them with the
    // names by position.
    for (const QString &chave : layout.chaves)
        resultado.chave << comando.value(comando.columnIndex(chave));
    return resultado;
}

void RestaurarCopiaRegras::GravarRegistro(FbTransaction &transacao, const TLayoutCopia &layout, const DataSet &copia,
                                          const TRegistroExistente &existente)
{
    // Only columns known to both sides are written. A destination column that the copy lacks keeps
    // its value on an update and is not named in an insert. SELECTED is left out because in the
    // copy it is the user's tick, not data.
    QStringList colunas;
    for (const QString &coluna : colunasDe(transacao, layout.tabela))
        if (coluna.compare(u"SELECTED"_s, Qt::CaseInsensitive) != 0 && copia.findField(coluna))
            colunas << coluna;
    if (colunas.isEmpty())
        throw Exception(u"A tabela %1 não tem colunas em comum com a cópia."_s.arg(layout.tabela));
    QString sql;
    // On an update the key columns are set as well, so old and new key need separate parameters,
    // hence the OLD_ prefix. Example: a copy row with CODCLI 10 finds customer 25 through an equal
    // CGC. The statement then has SET CODCLI = :CODCLI with 10 and WHERE CODCLI = :OLD_CODCLI with
    // 25, and customer 25 becomes 10. With one shared parameter the row would not be found.
    if (existente.existe) {
        QStringList atribuicoes;
        for (const QString &coluna : colunas)
            atribuicoes << coluna + u" = :"_s + coluna;
        QStringList condicoes;
        for (const QString &chave : layout.chaves)
            condicoes << chave + u" = :OLD_"_s + chave;
        sql = u"UPDATE %1 SET %2 WHERE %3"_s.arg(layout.tabela, atribuicoes.join(u", "_s), condicoes.join(u" AND "_s));
    } else {
        QStringList inseridas = colunas;
        if (!layout.idNovo.isEmpty())
            inseridas << layout.idNovo;
        // The colon before %3 serves the first parameter and the separator brings the others:
        // CODEMP and COR give "(CODEMP, COR) VALUES (:CODEMP, :COR)".
        sql = u"INSERT INTO %1 (%2) VALUES (:%3)"_s.arg(layout.tabela, inseridas.join(u", "_s),
                                                        inseridas.join(u", :"_s));
    }
    FbStatement comando(transacao, sql);
    for (const QString &coluna : colunas)
        comando.setValue(coluna, copia.fieldByName(coluna).value());
    // A new ID is drawn only for an added row. An overwritten row keeps its own, since the update
    // does not name that column.
    if (!existente.existe && !layout.idNovo.isEmpty())
        comando.setValue(layout.idNovo, TQNIdGenerator({}, TQNIdGenerator::OnDatabase(transacao)).GerarNovoId());
    if (existente.existe)
        for (int i = 0; i < layout.chaves.size(); ++i)
            comando.setValue(u"OLD_"_s + layout.chaves.at(i), existente.chave.value(i));
    comando.execute();
}

TRestauracaoCopia::TRestauracaoCopia(FbAttachment &conexao, QDir pasta, TServicosRestauracao servicos)
    : m_transacao(std::make_unique<FbTransaction>(conexao))
    , m_pasta(std::move(pasta))
    , m_servicos(std::move(servicos))
{
}

// Defined here because the header only declares FbTransaction, and unique_ptr needs the complete
// type to delete it.
TRestauracaoCopia::~TRestauracaoCopia() = default;

// The given SQL must have a :CODEMP parameter. In "SELECT FIRST 1 1" the first 1 limits the result
// to one row and the second is the constant selected; what counts is whether a row comes back, not
// its content.
bool TRestauracaoCopia::existeCadastro(const QString &sql, const QVariant &codigoEmpresa)
{
    FbStatement consulta(*m_transacao, sql);
    consulta.setValue(u"CODEMP", codigoEmpresa);
    consulta.open();
    return consulta.fetch();
}

// Confirmar, Mensagem and EscolherLinhas are called without a check and must be set; only
// ProcessarEventos may be empty. The result is also true when no list row was selected or the user
// turned down every copy row, so it does not prove that something was written.
bool TRestauracaoCopia::Restaurar(MemTable &lista, const QVariant &codigoEmpresa)
{
    if (!m_servicos.Confirmar(u"Restaurar as Tabelas Selecionadas ?"_s))
        return false;
    // Both checks run before the list is changed, so a refusal leaves the user's selection as it
    // was.
    if (!existeCadastro(u"SELECT FIRST 1 1 FROM TBCLIENTES WHERE CODEMP = :CODEMP"_s, codigoEmpresa)) {
        m_servicos.Mensagem(u"Não há Clientes Cadastrados no Sistema, favor fazer uma Nova Atualização !"_s);
        return false;
    }
    if (!existeCadastro(u"SELECT FIRST 1 1 FROM TBPRODUTOS WHERE CODEMP = :CODEMP"_s, codigoEmpresa)) {
        m_servicos.Mensagem(u"Não há Produtos Cadastrados no Sistema, favor fazer uma Nova Atualização !"_s);
        return false;
    }
    Field &selecionada = lista.fieldByName(u"SELECTED");
    Field &imagem = lista.fieldByName(u"IMAGEINDEX");
    // Clears the marks of an earlier run on all rows, selected or not, before the first table is
    // handled.
    for (lista.first(); !lista.eof(); lista.next()) {
        lista.edit();
        imagem.setAsInteger(-1);
        lista.post();
    }
    bool sucesso = true;
    try {
        // restaurarTabela works on the list's current row, so nothing called inside this loop may
        // move the list's cursor.
        for (lista.first(); !lista.eof(); lista.next()) {
            if (!selecionada.asBoolean())
                continue;
            if (m_servicos.ProcessarEventos)
                m_servicos.ProcessarEventos();
            restaurarTabela(lista);
        }
    } catch (const Exception &erro) {
        m_servicos.Mensagem(QNMessageDlg::MensagemErro(erro));
        // Undoes only what was not committed yet. If the third of five picked rows fails, the
        // first two stay restored, the third is rolled back, and the last two and all further
        // selected tables are not attempted.
        m_transacao->rollbackRetaining();
        sucesso = false;
    }
    // Runs after success and failure alike. The list still holds the row changes of the loop until
    // this refill replaces them.
    RestaurarCopiaRegras::MontarLista(lista, *m_transacao, m_pasta);
    return sucesso;
}

void TRestauracaoCopia::restaurarTabela(MemTable &lista)
{
    const QString tabela = lista.fieldByName(u"NOMETABELA").asString();
    const TLayoutCopia *layout = RestaurarCopiaRegras::Layout(tabela);
    // A listed table can lack a layout, since the list is filled from PLUVAN_TABELAS and the file
    // names alone. It is then passed over without a message.
    if (!layout)
        return;
    MemTable copia;
    // The returned bool can be ignored because the layout was found just above. The columns are
    // labelled afterwards, as they exist only once this call has built the table.
    RestaurarCopiaRegras::RetornaTabelaOrigem(copia, m_pasta, tabela);
    RestaurarCopiaRegras::RotularColunas(copia, *m_transacao);
    const QString titulo = u"Visualizando Tabela: "_s + lista.fieldByName(u"NOMEFANTASIA").asString();
    if (m_servicos.EscolherLinhas(copia, titulo)) {
        Field &escolhida = copia.fieldByName(u"SELECTED");
        for (copia.first(); !copia.eof(); copia.next()) {
            if (!escolhida.asBoolean())
                continue;
            try {
                // Looked up right before each write, so rows restored moments ago count too. If
                // two files hold the same TBCOMPOSICAO key and both rows are picked, the first is
                // inserted and the second finds it and asks before overwriting.
                const RestaurarCopiaRegras::TRegistroExistente existente
                    = RestaurarCopiaRegras::ExisteRegistro(*m_transacao, *layout, copia);
                // A "No" skips just this copy row and goes on with the next; rows that are not in
                // the destination yet are written without a question.
                if (existente.existe
                    && !m_servicos.Confirmar(existente.texto + u"\r\nDeseja atualizar mesmo assim ?"_s))
                    continue;
                RestaurarCopiaRegras::GravarRegistro(*m_transacao, *layout, copia, existente);
                // Committing row by row limits a later rollback to the failing row. The retaining
                // form keeps m_transacao open for the next lookup.
                m_transacao->commitRetaining();
            } catch (const Exception &erro) {
                // Adds the row's position and the table's display name, then leaves the loop; the
                // catch in Restaurar shows the text and rolls back. The number counts rows in the
                // sorted copy table, not lines of a file.
                throw Exception(u"Erro ao restaurar o registro %1 da tabela %2: %3"_s.arg(
                    QString::number(copia.recNo()), lista.fieldByName(u"NOMEFANTASIA").asString(),
                    QNMessageDlg::MensagemErro(erro)));
            }
        }
    }
    copia.close();
    // Reached also when the picker was closed without OK or no row was picked, so IMAGEINDEX 0
    // means the table was gone through, not that rows were written. After an exception the list
    // row is left as it was.
    lista.edit();
    lista.fieldByName(u"SELECTED").setAsBoolean(false);
    lista.fieldByName(u"IMAGEINDEX").setAsInteger(0);
    lista.post();
}
