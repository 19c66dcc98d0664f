// The demo database built from db/schema.sql and db/demo.sql, read back through
// the data-access layer as the program reads it.

#include "platform/ado/Ado.h"
#include "support/TestDb.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Each test gets a new TestDb and a connection opened on it in SetUp. db is declared before cn, so
// the database exists before cn is built and outlives cn on teardown.
class DemoDb : public ::testing::Test {
protected:
    void SetUp() override { cn.open(db.connectionString()); }

    // Rows of a query, or -1 when it cannot be opened.
    long count(const QString& sql) {
        ado::Recordset rs;
        try {
            rs.open(sql, cn);
        } catch (const ado::Error&) {
            // Any ado::Error raised while opening gives -1, so EXPECT_GE(count(...), 0) reports
            // the failing statement and the loop goes on to the next one.
            return -1;
        }
        return rs.recordCount();
    }

    // Finds a column of the table by name, ignoring case; the first match wins, and nullptr means
    // no match. The pointer aims into columns_, so it stays valid only until the next call to
    // column() replaces that vector.
    const ado::ColumnInfo* column(const QString& table, const QString& name) {
        columns_ = cn.columns(table);
        for (const auto& c : columns_)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
        return nullptr;
    }

    testsupport::TestDb db;
    ado::Connection cn;

private:
    // Holds the last table's column list so that the pointers column() returns outlive the call.
    std::vector<ado::ColumnInfo> columns_;
};

// Tables and views the program reads or writes; a missing one is a statement that fails.
const char* const kObjects[] = {
    "TA_CONFIGURACION",
    "TA_USUARIOS",
    "TA_MENU",
    "TA_TAREAS",
    "TA_REPORTES",
    "TA_LOGOS",
    "Control_Acceso",
    "V_MV_CPTEACCIONES",
    "AUX_ERR",
    "MA_CUENTAS",
    "MA_CUENTASADIC",
    "MA_CUENTAS_USUARIOS",
    "MV_ASIENTOS",
    "V_TA_CUENTASCOMISION",
    "TA_MONEDAS_BILLETE",
    "AC_CUENTASDIARIO",
    "AC_CUENTASDIARIO_CCOSTO",
    "MV_EJERCICIOS",
    "MA_CALENDARIO",
    "TA_COTIZACION",
    "V_TA_UNIDADNEGOCIO",
    "V_TA_DEPOSITO",
    "V_TA_UNIDAD",
    "V_TA_CAJAS",
    "V_TA_FAMILIAS",
    "V_TA_CPTE",
    "TA_COMPROBANTES",
    "VT_TA_CPTE",
    "MA_SUBDIARIOSCOMPROBANTES",
    "MV_CONTROL_AS_RES",
    "AUX_SUBDIARIOS",
    "MA_BIENES",
    "MA_BIENES_novedades",
    "TA_CONDIVA",
    "V_MV_STOCK",
    "AC_VentasFormTStock",
    "V_MA_ARTICULOS",
    "V_MA_PRECIOS",
    "VT_CLIENTES",
    "VT_PROVEEDORES",
    "VT_MP_PAGOS",
    "MA_CONTACTOS",
    "V_TA_VENDEDORES",
    "V_TA_Tecnicos",
    "V_TA_Tareas",
    "V_MA_MANTENIMIENTOS",
    "V_TA_CPRA_VTA",
    "V_TA_MotivoVta",
    "V_TA_MotivoCpra",
    "V_TA_Input_Ventas",
    "V_TA_Input_Compras",
    "SS_MA_CUENTAS",
    "SS_V_TA_DEPOSITO",
    "SS_MV_ASIENTOS",
    "SS_V_TA_FAMILIAS",
    "SS_V_TA_CAJAS",
    "SS_AC_CUENTASDIARIO",
    "SS_AC_CUENTAS_DIARIO_CCOSTO",
};

// For each object, the name must appear in cn.tables() (case-insensitive) and SELECT * on it must
// open. SCOPED_TRACE names the object in any failure.
TEST_F(DemoDb, EveryObjectTheProgramNamesExistsAndCanBeRead) {
    const QStringList tables = cn.tables();
    for (const char* name : kObjects) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(tables.contains(QString::fromLatin1(name), Qt::CaseInsensitive));
        EXPECT_GE(count(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(name))), 0);
    }
}

// Queries the program runs, as it writes them: each names columns the schema must have.
TEST_F(DemoDb, TheProgramsQueriesRunOnTheDemoDatabase) {
    // The statements keep the server dialect as written: with(nolock), DATALENGTH, TOP, bracketed
    // names with spaces, LTRIM/RTRIM. Each only has to open on the demo file database, however
    // many rows it returns.
    const char* const queries[] = {
        "SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'NOMBRE'",
        "SELECT CLAVE, GRUPO, CASE WHEN DATALENGTH(VALOR) > 8000 THEN NULL ELSE VALOR END AS VALOR,"
        " DATALENGTH(VALORAUX) AS BytesValorAux FROM TA_CONFIGURACION with(nolock)",
        "SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'ADMIN' AND (SISTEMA = 'kv000mn' OR SISTEMA = 'KOVO')",
        "Select * from ta_usuarios  with(nolock)  where Nombre = 'ADMIN'",
        "Select * from ta_usuarios where esgrupo = 0",
        "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre "
        " FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave "
        " WHERE (TA_TAREAS.USUARIO = 'ADMIN ') AND (TA_MENU.Proceso LIKE '%KV000MN%')",
        "Select * from Ta_Menu Where Titulo = 'D96' AND Proceso <> '' Order By Clave",
        "SELECT * FROM TA_REPORTES with(nolock)  WHERE (SISTEMA = 1) AND NOMBRE='CREALES'",
        "SELECT * FROM TA_LOGOS WHERE LTRIM(RTRIM(IDLOGO)) = 'LOGOEMPRESA'",
        "SELECT * FROM V_TA_CUENTASCOMISION WHERE LTRIM(RTRIM(TIPO)) = 'CJ' ORDER BY ID ",
        "SELECT * FROM TA_MONEDAS_BILLETE WHERE CUENTA = '111010001' ORDER BY DENOMINACION DESC",
        "SELECT * FROM V_TA_UNIDADNEGOCIO WHERE GRUPO='' ORDER BY CODIGO",
        "select iddeposito, descripcion from v_ta_deposito order by iddeposito",
        "SELECT TOP 1 * FROM v_ta_unidadNegocio with(nolock)  WHERE LTRIM(RTRIM(codigo)) ='1'",
        "select  top 1 * from AUX_ERR  with(nolock) ",
        "Select TOP 1 * from Control_Acceso  with(nolock) ",
        "SELECT * FROM MA_CUENTAS WHERE CODIGO ='111010001' AND DADA_DE_BAJA=0 AND BLOQUEO = 0",
        "SELECT CODIGOOPCIONAL, DESCRIPCION, MEDIODEPAGO FROM MA_CUENTAS WHERE MEDIODEPAGO <> ''",
        "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM MV_ASIENTOS WHERE MES_OPERATIVO = 1"
        " AND PERIODO = '1' AND (TIPO_REG = '' OR TIPO_REG = '') ",
        "SELECT * FROM MV_ASIENTOS  WITH(NOLOCK) WHERE TC = 'FC' AND SUCURSAL = '0001' AND NUMERO = '1'"
        " AND LETRA = 'A'",
        "SELECT * FROM MV_EJERCICIOS ORDER BY PERIODO",
        "SELECT * FROM TA_COMPROBANTES WHERE CODIGO = 'FC'",
        "SELECT MAX(TALONARIO) +1 as talonario FROM V_TA_CPTE WHERE CODIGO='FC'",
        "SELECT * FROM MV_CONTROL_AS_RES WHERE RTRIM(LTRIM(SUBDIARIO)) = 'VEN' AND PERIODO = 1",
        "SELECT TC FROM MA_SUBDIARIOSCOMPROBANTES WHERE TC='FC'",
        "SELECT * FROM AUX_SUBDIARIOS",
        "SELECT MAX(CODIGO) AS [ELCODIGO] FROM MA_BIENES",
        "SELECT CODIGO,DESCRIPCION FROM TA_CONDIVA ORDER BY DESCRIPCION",
        "SELECT IDCAJAS, DESCRIPCION FROM V_TA_CAJAS WITH(NOLOCK) ORDER BY IDCAJAS",
        "Select top 1 descripcion from v_mv_stock",
        "select descripcion, codigoopcional from ma_cuentas where mediodepago <> '' order by descripcion",
        "select Descripcion,Codigo from VT_TA_Cpte ",
        "SELECT top 1 * FROM V_TA_Input_Ventas order by idMotivoVta asc",
        "SELECT top 1 * FROM V_TA_Input_compras order by idMotivoCpra asc",
    };
    for (const char* sql : queries) {
        SCOPED_TRACE(sql);
        EXPECT_GE(count(QString::fromUtf8(sql)), 0);
    }
}

// Text columns keep their sizes: the program and the data-access layer use them
// (truncation checks, field widths). Only the settings' values and the failed
// statements are unbounded texts; any other long text is a size lost in a declaration.
TEST_F(DemoDb, OnlyTheLongTextsAreUnbounded) {
    // Only these three columns may be long text, narrow or wide. Any VARCHAR or CHAR column must
    // report a defined size above zero. Columns of other types are not checked.
    const QStringList longTexts{"TA_CONFIGURACION.VALOR", "TA_CONFIGURACION.VALORAUX", "AUX_ERR.sql"};
    for (const QString& table : cn.tables()) {
        for (const auto& c : cn.columns(table)) {
            const QString name = table + "." + c.name;
            if (c.type == ado::adLongVarChar || c.type == ado::adLongVarWChar) {
                EXPECT_TRUE(longTexts.contains(name, Qt::CaseInsensitive)) << qPrintable(name);
            } else if (c.type == ado::adVarChar || c.type == ado::adChar) {
                EXPECT_GT(c.definedSize, 0) << qPrintable(name);
            }
        }
    }
}

// Each case names a column and its expected ado type; a size of 0 skips the defined-size check.
TEST_F(DemoDb, ColumnsCarryTheServerTypesAndSizes) {
    struct Case {
        const char* table;
        const char* column;
        int type;
        long size; // 0: not checked
    } const cases[] = {
        {"TA_CONFIGURACION", "CLAVE", ado::adVarChar, 100},
        {"TA_CONFIGURACION", "GRUPO", ado::adVarChar, 50},
        {"TA_CONFIGURACION", "DESCRIPCION", ado::adVarChar, 50},
        {"TA_CONFIGURACION", "VALOR", ado::adLongVarChar, 0},
        {"TA_CONFIGURACION", "fechahora_grabacion", ado::adDBTimeStamp, 0},
        {"MA_CUENTAS", "CODIGO", ado::adVarChar, 15},
        {"MA_CUENTAS", "DESCRIPCION", ado::adVarChar, 50},
        {"MA_CUENTAS", "TITULO", ado::adBoolean, 0},
        {"MV_ASIENTOS", "TC", ado::adVarChar, 4},
        {"MV_ASIENTOS", "NUMERO ASIENTO", ado::adInteger, 0},
        {"V_MV_CPTEACCIONES", "SYSTEMUSER", ado::adVarChar, 255},
        {"V_MV_CPTEACCIONES", "Cuenta", ado::adVarChar, 15},
        {"AUX_ERR", "Descripcion", ado::adVarChar, 250},
        {"TA_USUARIOS", "UNegocio", ado::adVarChar, 4},
        {"V_TA_DEPOSITO", "IDDEPOSITO", ado::adVarChar, 4},
        {"TA_LOGOS", "imagen", ado::adLongVarBinary, 0},
        {"MV_EJERCICIOS", "Fecha DESDE", ado::adDBTimeStamp, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2").arg(c.table, c.column).toStdString());
        const ado::ColumnInfo* info = column(c.table, c.column);
        // ASSERT stops at the first missing column, since the lines below would dereference a null
        // pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->type, c.type);
        if (c.size) {
            EXPECT_EQ(info->definedSize, c.size);
        }
    }
}

// Texts compare as on the server: case-insensitive, trailing blanks ignored.
TEST_F(DemoDb, TextComparisonsIgnoreCaseAndTrailingBlanks) {
    // Cases cover a lowercase key, a mixed-case key with trailing blanks, a leading blank that
    // makes the key differ (0 rows), a user name in another case, a code with both leading and
    // trailing blanks, and a lowercase optional code. Leading blanks count; trailing ones do not.
    struct Case {
        const char* sql;
        long rows;
    } const cases[] = {
        {"SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'validacantidadpañol'", 1},
        {"SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'ValidaCantidadPañol   '", 1},
        {"SELECT * FROM TA_CONFIGURACION WHERE CLAVE = ' VALIDACANTIDADPAÑOL'", 0},
        {"SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'admin' AND SISTEMA = 'KV000MN'", 1},
        {"SELECT * FROM V_TA_UNIDADNEGOCIO WHERE CODIGO = '   1 '", 1},
        {"SELECT * FROM MA_CUENTAS WHERE CODIGOOPCIONAL = 'ef'", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(count(QString::fromUtf8(c.sql)), c.rows);
    }
}

// The administrator query is the one the program sends and must find exactly one row. That row
// must be an administrator and not a group, with the stored Password text as given.
TEST_F(DemoDb, TheAdministratorLogsInAsTheProgramAsks) {
    ado::Recordset rs;
    rs.open("SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'ADMIN' AND (SISTEMA = 'kv000mn' OR SISTEMA = 'KOVO')",
            cn);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs["Password"].toString(), "0A127D797E");
    EXPECT_EQ(rs["Administrador"].toLongLong(), 1);
    EXPECT_EQ(rs["EsGrupo"].toLongLong(), 0);
}

// Numeric columns compared the way the program writes its conditions: quoted numbers,
// and numbers against trimmed texts, as the server converts them.
TEST_F(DemoDb, JournalLinesAreFoundByTheProgramsConditions) {
    // SUCURSAL and NUMERO are inserted as the numbers 1 and 125, while the queries compare them
    // with the padded texts '0001' and '00000125'. PERIODO is trimmed and compared with the number
    // 1. Period 1, month 3 and entry 45 single out the inserted line. The MAX query returns one
    // row whatever matches, so it only proves that it opens.
    cn.execute(
        "INSERT INTO MV_ASIENTOS (TIPO_REG, PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], FECHA,"
        " [DEBE-HABER], CUENTA, Importe, TC, SUCURSAL, NUMERO, LETRA)"
        " VALUES ('VEN', 1, 3, 45, '2026-03-10 00:00:00', 'D', '112010001', 1210, 'FC', 1, 125, 'A')");
    const char* const queries[] = {
        "SELECT * FROM MV_ASIENTOS WHERE RTRIM(LTRIM(TIPO_REG)) = 'VEN' AND [NUMERO ASIENTO] = 45"
        " AND MES_OPERATIVO = 3 AND RTRIM(LTRIM(PERIODO)) = 1 AND [DEBE-HABER] = 'D' ORDER BY CUENTA",
        "SELECT * FROM MV_ASIENTOS  WITH(NOLOCK) WHERE TC = 'FC' AND SUCURSAL = '0001'"
        " AND NUMERO = '00000125' AND LETRA = 'A'",
        "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM MV_ASIENTOS WHERE MES_OPERATIVO = 3"
        " AND PERIODO = '1' AND TIPO_REG = 'VEN' ",
    };
    for (const char* sql : queries) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(count(QString::fromUtf8(sql)), 1);
    }
}

// The CUIT check digit: weights 5,4,3,2,7,6,5,4,3,2 over the first ten digits.
bool cuitIsValid(QString cuit) {
    // Dashes are dropped first, so "30-71234567-1" and "30712345671" are read the same way;
    // anything but 11 characters left is invalid.
    cuit.remove('-');
    if (cuit.size() != 11) return false;
    const int weights[] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    // For 30712345671: 3·5 + 0·4 + 7·3 + 1·2 + 2·7 + 3·6 + 4·5 + 5·4 + 6·3 + 7·2 = 142.
    for (int i = 0; i < 10; ++i) sum += weights[i] * cuit.at(i).digitValue();
    // 142 % 11 = 10, so digit = 11 - 10 = 1, which matches the last digit 1. A remainder of 0
    // gives 11, which becomes 0. A remainder of 1 gives 10, which no digit can match and is
    // rejected below.
    int digit = 11 - sum % 11;
    if (digit == 11) digit = 0;
    return digit != 10 && digit == cuit.at(10).digitValue();
}

// The lowercase key finds the stored CUIT setting, which must pass the check digit. The company
// name setting must match exactly once.
TEST_F(DemoDb, TheCompanyHasItsDataAndAValidCuit) {
    ado::Recordset rs;
    rs.open("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'cuit'", cn);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_TRUE(cuitIsValid(rs["VALOR"].toString())) << qPrintable(rs["VALOR"].toString());
    EXPECT_EQ(count("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'NOMBRE' AND VALOR = 'EMPRESA DEMO S.A.'"),
              1);
}

// The cash account the settings form shows with its notes: the setting names a payment
// method, the method a posting account, and that account has denominations.
TEST_F(DemoDb, TheCashPaymentMethodLeadsToAPostingAccountWithDenominations) {
    // The MedioDePagoContado setting holds a payment method, matched against
    // MA_CUENTAS.CodigoOpcional; exactly one account must match. TITULO false marks it as a
    // posting account, and the denominations are then looked up by its code, quoted by
    // quoteLiteral.
    ado::Recordset rs;
    rs.open(
        "SELECT C.CODIGO, C.TITULO FROM MA_CUENTAS C JOIN TA_CONFIGURACION K "
        "ON C.CodigoOpcional = K.VALOR WHERE K.CLAVE = 'MedioDePagoContado'",
        cn);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_FALSE(rs["TITULO"].toBool());
    const QString account = rs["CODIGO"].toString();
    EXPECT_GT(count("SELECT * FROM TA_MONEDAS_BILLETE WHERE CUENTA = " + ado::quoteLiteral(account)), 0);
}

// Rows added without their identity get the next number, in insertion order.
TEST_F(DemoDb, IdentityColumnsNumberNewRows) {
    // Control_Acceso is filled through its Usuario column, V_TA_CUENTASCOMISION through Cuenta.
    // Two rows go in without an ID. Sorted by ID, the first must be X1, and the second's ID must
    // be greater.
    for (const char* table : {"V_TA_CUENTASCOMISION", "Control_Acceso"}) {
        SCOPED_TRACE(table);
        const QString t = QString::fromLatin1(table);
        const QString column = t == "Control_Acceso" ? "Usuario" : "Cuenta";
        cn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES ('X1')").arg(t, column));
        cn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES ('X2')").arg(t, column));
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT ID, %2 FROM %1 WHERE %2 IN ('X1', 'X2') ORDER BY ID").arg(t, column),
                cn);
        ASSERT_EQ(rs.recordCount(), 2);
        const long long first = rs["ID"].toLongLong();
        EXPECT_EQ(rs[column].toString(), "X1");
        rs.moveNext();
        EXPECT_GT(rs["ID"].toLongLong(), first);
    }
}

// The database is built with false passed to TestDb. The four core tables must still open, each
// with zero rows.
TEST(EmptyDb, TheSchemaAloneHasTheObjectsAndNoRows) {
    testsupport::TestDb db(false);
    ado::Connection cn;
    cn.open(db.connectionString());
    for (const char* name : {"TA_CONFIGURACION", "TA_USUARIOS", "TA_MENU", "MA_CUENTAS"}) {
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(name)), cn);
        EXPECT_EQ(rs.recordCount(), 0) << name;
    }
}

} // namespace

namespace {

// The one stored form of a date and time that db/README.md states.
constexpr const char* kFormaFecha =
    "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'";

} // namespace

// Dates in the demo rows, written by a recordset, by GETDATE() and by a column default all have one form.
TEST_F(DemoDb, EveryStoredDateHasTheStatedForm) {
    // Counts the rows whose column is set but does not match the stated form. Rows with NULL do
    // not count, and -1 means the statement could not open. Brackets keep names with spaces, such
    // as "Fecha DESDE", valid.
    const auto fuera = [&](const QString& tabla, const QString& columna) {
        return count(QStringLiteral("SELECT * FROM %1 WHERE [%2] IS NOT NULL AND NOT ([%2] GLOB %3)")
                         .arg(tabla, columna, QString::fromLatin1(kFormaFecha)));
    };
    int fechas = 0;
    for (const QString& tabla : cn.tables()) {
        for (const ado::ColumnInfo& c : cn.columns(tabla)) {
            // Only timestamp and date columns are checked. The total must pass 10 so that the
            // check cannot pass by finding no date columns at all.
            if (c.type != ado::adDBTimeStamp && c.type != ado::adDate) continue;
            ++fechas;
            EXPECT_EQ(fuera(tabla, c.name), 0) << tabla.toStdString() << "." << c.name.toStdString();
        }
    }
    EXPECT_GT(fechas, 10);

    ado::Recordset rs;
    // WHERE 1 = 0 opens an empty keyset recordset that can take a new row. The row is written with
    // 890 milliseconds, which the stored form has no room for.
    rs.open("SELECT * FROM TA_CONFIGURACION WHERE 1 = 0", cn, ado::adOpenKeyset, ado::adLockOptimistic);
    rs.addNew();
    rs["CLAVE"].setValue(QStringLiteral("FechaEscrita"));
    rs["FechaHora_Modificacion"].setValue(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890)));
    rs.update();
    // Neither insert sets fechahora_grabacion, so any value found there below comes from the
    // column's default.
    cn.execute("INSERT INTO TA_CONFIGURACION (CLAVE, FechaHora_Modificacion) VALUES ('Ahora', GETDATE())");
    EXPECT_EQ(fuera(QStringLiteral("TA_CONFIGURACION"), QStringLiteral("fechahora_grabacion")), 0);
    EXPECT_EQ(fuera(QStringLiteral("TA_CONFIGURACION"), QStringLiteral("FechaHora_Modificacion")), 0);
    // The stored time compares equal to the value at whole seconds, '2026-03-04 05:06:07', with
    // the milliseconds gone.
    EXPECT_EQ(count("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'FechaEscrita'"
                    " AND FechaHora_Modificacion = '2026-03-04 05:06:07'"),
              1);
}
