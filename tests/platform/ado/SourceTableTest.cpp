/*
 * Checks ado::singleSourceTable against a table of statements. Each result's name parts are joined
 * with a dot and compared with the expected name. An empty expected name means the statement has
 * no single table to write back to.
 */
#include "platform/ado/Backend.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* sql;
    const char* table; // parts joined by "."; "" when not writable
};

TEST(SourceTable, FindsTheOnlyTableOfASelect) {
    // Some cases must still give their one table: FROM hidden inside quoted text or brackets, a
    // subquery in WHERE, a hint, or an alias. Others must give none: joins, comma lists, derived
    // tables, UNION, DISTINCT, GROUP BY, a SELECT with no FROM, and a statement that is not a
    // SELECT.
    const Case cases[] = {
        {"SELECT * FROM TA_CONFIGURACION", "TA_CONFIGURACION"},
        {"select clave from ta_configuracion where grupo = 'DATOS' order by clave", "ta_configuracion"},
        {"SELECT * FROM dbo.TA_MENU WITH (NOLOCK) WHERE MENU = 1", "dbo.TA_MENU"},
        {"SELECT * FROM TA_MENU (NOLOCK)", "TA_MENU"},
        {"SELECT * FROM [TA MENU] M WHERE M.X = 1", "TA MENU"},
        {"SELECT * FROM TA_MENU AS M", "TA_MENU"},
        {"SELECT X FROM T WHERE Y IN (SELECT Y FROM U JOIN V ON 1 = 1)", "T"},
        {"SELECT 'FROM A, B' AS X FROM T", "T"},
        {"SELECT [from] FROM T LIMIT 3", "T"},
        {"SELECT * FROM T;", "T"},
        {"SELECT * FROM A, B", ""},
        {"SELECT * FROM A INNER JOIN B ON A.X = B.X", ""},
        {"SELECT * FROM A LEFT OUTER JOIN B ON A.X = B.X", ""},
        {"SELECT * FROM (SELECT * FROM A) Q", ""},
        {"SELECT X FROM A UNION SELECT X FROM B", ""},
        {"SELECT DISTINCT X FROM A", ""},
        {"SELECT X, COUNT(*) FROM A GROUP BY X", ""},
        {"SELECT 1", ""},
        {"UPDATE T SET X = 1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ado::singleSourceTable(QString::fromUtf8(c.sql)).join(u'.'), QString::fromUtf8(c.table))
            << c.sql;
}

} // namespace
