-- Local database: tables kept apart from the creation script (search
-- catalogue, field captions and, later, the older screens' tables).
-- Run after the creation script on a new database, and table by table on an
-- existing one to add whatever table is missing. Every statement stands on
-- its own: each table carries its primary key in its own definition.

CREATE TABLE RPDICFIELDS (
    FIELDNAME    VARCHAR(100) NOT NULL,
    DISPLAYLABEL VARCHAR(250),
    CONSTRAINT PK_RPDICFIELDS PRIMARY KEY (FIELDNAME)
);

CREATE TABLE RPCONSULTA (
    ID_CONSULTA     INTEGER NOT NULL,
    NOMECONSULTA    VARCHAR(100),
    DESCRICAO       VARCHAR(250),
    TP_CONSULTA     VARCHAR(1),
    NOMEFORM        VARCHAR(100),
    OBJETO_CONSULTA BLOB SUB_TYPE BINARY,
    INCLUIU_USUARIO VARCHAR(250),
    INCLUIU_DATA    TIMESTAMP,
    ALTEROU_USUARIO VARCHAR(250),
    ALTEROU_DATA    TIMESTAMP,
    CONSTRAINT PK_RPCONSULTA PRIMARY KEY (ID_CONSULTA)
);

CREATE TABLE RPCONSULTACAMPOS (
    ID_CONSULTA INTEGER NOT NULL,
    CAMPO       VARCHAR(100) NOT NULL,
    CONSTRAINT PK_RPCONSULTACAMPOS PRIMARY KEY (ID_CONSULTA, CAMPO)
);
