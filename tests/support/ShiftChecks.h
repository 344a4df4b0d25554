#pragma once

// What a till's file must hold however its program ended (killed mid-sale,
// mid-close): every kept sale whole and in a shift, every closed shift with
// its Z report, the Z numbers 1..n without a gap, at most one shift open,
// and each Z holding exactly the sales of its shift.

#include "db/MyAppDatabase.h"
#include "db/Shifts.h"

#include <gtest/gtest.h>

namespace zeltra::test {

inline void expectShiftsConsistent(MyAppDatabase& db, std::int64_t pointOfSaleId) {
    auto& c = db.connection();
    EXPECT_EQ(c.queryInt("SELECT COUNT(*) FROM PointOfSaleInvoice i WHERE NOT EXISTS "
                         "(SELECT 1 FROM ShiftSale s WHERE s.ClientSideGuid = i.ClientSideGuid)"),
              0)
        << "a sale without its shift facts";
    EXPECT_EQ(c.queryInt("SELECT COUNT(*) FROM ShiftSale s WHERE NOT EXISTS (SELECT 1 FROM "
                         "PointOfSaleInvoice i WHERE i.ClientSideGuid = s.ClientSideGuid)"),
              0)
        << "shift facts without their sale";
    EXPECT_EQ(c.queryInt("SELECT COUNT(*) FROM ShiftSale WHERE ShiftId IS NULL"), 0);
    const auto closed = c.queryInt("SELECT COUNT(*) FROM Shift WHERE ClosedAtUtc IS NOT NULL");
    EXPECT_EQ(c.queryInt("SELECT COUNT(*) FROM ZReport"), closed);
    EXPECT_EQ(c.queryInt("SELECT COUNT(*) FROM Shift s JOIN ZReport z ON z.ShiftId = s.Id AND "
                         "z.Number = s.ZNumber"),
              closed);
    EXPECT_EQ(c.queryInt("SELECT IFNULL(MAX(Number), 0) FROM ZReport"), closed);
    EXPECT_EQ(c.queryInt("SELECT IFNULL(MAX(LastNumber), 0) FROM ZCounter"), closed);
    EXPECT_LE(c.queryInt("SELECT COUNT(*) FROM Shift WHERE ClosedAtUtc IS NULL"), 1);
    for (const auto& z : Shifts(db).zReports(pointOfSaleId)) {
        std::int64_t sales = 0;
        for (const auto& currency : z.report.currencies) sales += currency.salesCount;
        EXPECT_EQ(sales, c.queryInt(QStringLiteral("SELECT COUNT(*) FROM ShiftSale WHERE ShiftId = %1")
                                        .arg(z.report.shift.id)))
            << "Z " << z.number;
    }
}

}  // namespace zeltra::test
