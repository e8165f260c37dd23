#pragma once

#include "platform/middleware/Wire.h"

#include <QString>

// One request as the stand-in received it (the password is never kept).
struct TStandInRequest
{
    int index = 0; // 0-based, in arrival order
    QString path; // "/login", "/logout", "/pedido", "/consulta", "/historico", "/blob"
    int code = 0; // coded requests
    QString action; // ACTION_NAME; the user for /login; the kind for /historico
    Wire::Params params; // coded requests; [table, column, key column, key] for /blob
    QString sql; // /consulta
};

// What the stand-in does with one request, decided per test.
struct TStandInFault
{
    enum Kind {
        None,
        ErrorText, // a coded request answers RESPOSTA = text (other paths: an error with text)
        NoReply, // the connection stays open and silent
        DropBefore, // the connection is dropped before the request is handled
        DropAfter, // the request is handled, then the connection dropped: its reply is lost
                   // (a streamed /consulta or /historico reply halfway through)
        RefuseLogin, // /login refused
    };
    Kind kind = None;
    QString text{};
    int delayMs = 0; // handled, then answered after this delay (a /consulta's rows: begun after it)
};
