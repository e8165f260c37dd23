#pragma once

#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <memory>

// The attachment table as the screens have it, open and empty. withList
// false keeps only the key and the content (a content table); withContent
// false leaves the content column out (a table that cannot take the file).
inline std::unique_ptr<MemTable> attachmentTestTable(bool withList = true, bool withContent = true)
{
    auto t = std::make_unique<MemTable>();
    auto &d = t->fieldDefs();
    d.add(QStringLiteral("ID"), FieldType::Integer);
    if (withList) {
        d.add(QStringLiteral("DS_ANEXO"), FieldType::String, 60);
        d.add(QStringLiteral("TP_CONTEUDO"), FieldType::String, 20);
        d.add(QStringLiteral("NOME_ARQUIVO"), FieldType::String, 250);
        d.add(QStringLiteral("TAMANHO_ARQUIVO"), FieldType::Float);
        d.add(QStringLiteral("DH_MODIFICACAO_ARQUIVO"), FieldType::DateTime);
        d.add(QStringLiteral("SENHA"), FieldType::String, 30);
        d.add(QStringLiteral("USUARIO_INCLUIU"), FieldType::String, 30);
        d.add(QStringLiteral("TAGS"), FieldType::String, 100);
    }
    if (withContent)
        d.add(QStringLiteral("CONTEUDO"), FieldType::Blob);
    t->createTable();
    t->open();
    return t;
}
