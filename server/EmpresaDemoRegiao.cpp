// The demo company's region and its two users, whose passwords are kept as verifiers.
#include "server/EmpresaDemo.h"
#include "server/EmpresaDemoAreas.h"

#include "platform/core/PasswordVerifier.h"

using namespace Qt::StringLiterals;

void SemearRegiao(TEmpresaDemo &empresa, const QString &login, const QString &senha)
{
    empresa.inserir(
        u"REGIAO"_s,
        { u"ID_REGIAO"_s, u"DS_REGIAO"_s, u"ID_EMPRESA"_s, u"VL_MINIMO_PEDIDO"_s, u"VL_MINIMO_DUPLICATA"_s,
          u"VL_MINIMO_BOLETO"_s },
        { { EmpresaDemo::Regiao, u"REGIÃO DEMONSTRAÇÃO"_s, 1, centavos(50000), centavos(10000), centavos(5000) } });
    empresa.inserir(u"USUARIO"_s,
                    { u"ID_USUARIO"_s, u"LOGIN"_s, u"NOME"_s, u"SENHA"_s, u"TP_CARGO"_s, u"BO_USUARIO_PRINCIPAL"_s,
                      u"BO_ENVIA_MENSAGEM"_s },
                    { { 1, login, u"Representante Demonstração"_s, PasswordVerifier::make(senha), u"REPRESENTANTE"_s,
                        u"S"_s, u"S"_s },
                      { EmpresaDemo::SegundoUsuario, SegundoLoginDemo, u"Segundo Representante Demonstração"_s,
                        PasswordVerifier::make(SegundaSenhaDemo), u"REPRESENTANTE"_s, u"N"_s, u"S"_s } });
    // The company server's own record of the users' region.
    empresa.inserir(u"SERVIDOR_USUARIO_REGIAO"_s, { u"ID_USUARIO"_s, u"ID_REGIAO"_s },
                    { { 1, EmpresaDemo::Regiao }, { EmpresaDemo::SegundoUsuario, EmpresaDemo::Regiao } });
    // ...and of the person each represents it as (the commissions' ID_PESSOA).
    empresa.inserir(
        u"SERVIDOR_USUARIO_REPRESENTANTE"_s, { u"ID_USUARIO"_s, u"ID_PESSOA"_s },
        { { 1, EmpresaDemo::Representante }, { EmpresaDemo::SegundoUsuario, EmpresaDemo::SegundoRepresentante } });
}
