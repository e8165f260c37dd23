#pragma once

#include "platform/data/Field.h"

#include <QByteArrayView>
#include <QList>
#include <QVariant>

class MemTable;

// A copy file: a memory table written as CSV by the earlier Windows program,
// Windows-1252 text, read in this layout:
//
//   @@FILE VERSION@@                        optional, with its number on
//   251                                     the next line
//   @@TABLEDEF START@@                      optional: the field definitions,
//   CODEMP=Float,0                          one "NAME=Type,Size[,...]" a line
//   RAZSOC=String,40
//   @@TABLEDEF END@@
//   @@INDEXDEF START@@ ... @@INDEXDEF END@@ optional: skipped
//   "CODEMP","RAZSOC"                       the header: the columns' names
//   "1","Moveis Avila",                     one record a line
//
// Other "@@X START@@" ... "@@X END@@" sections are skipped too. A value is
// quoted with '"' ("" stands for one quote) or bare; the field delimiter is
// ',' and a record may end in the record delimiter ',' too. The escape
// character '%' followed by two hex digits stands for the character of that
// code (%0D%0A a line break, %22 a quote, %2C a comma) and "%%" for '%'. A
// bare empty value is NULL. Values are in no local format: numbers with a
// '.', dates "yyyy-MM-dd hh:mm:ss" (also with a 'T', or as "dd/MM/yyyy
// hh:mm:ss"), yes/no as "True" and "False". Types (Delphi's names, with or
// without "ft"): text (String, WideString, FixedChar, Memo...), whole numbers
// (Integer, SmallInt, Word, AutoInc, LargeInt), Float (also Currency, BCD),
// Date, Time, DateTime, Boolean and Blob; a column without a definition is
// text.
struct TCopiaCsv
{
    QList<FieldDef> campos;
    QList<QVariantList> linhas; // typed values by campos; NULL: invalid QVariant

    int coluna(QStringView nome) const; // -1 when absent
};

namespace CopiaCsv {
// Raises Exception naming the line of a value that does not read as its type.
TCopiaCsv Ler(QByteArrayView conteudo);
// Raises Exception when the file cannot be read.
TCopiaCsv LerArquivo(const QString &caminho);
// Appends every row of the copy to the open table, column by column where
// the table has the column: through the value's text when porTexto, else as
// the typed value. Columns of the file the table lacks are dropped.
void Carregar(MemTable &tabela, const TCopiaCsv &copia, bool porTexto);
} // namespace CopiaCsv
