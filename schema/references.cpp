#include "schema/references.h"

namespace schema {

namespace {

const char *const kReferenced = "该数据已被引用,不能删除！";

const ReferenceKind kKinds[] = {
    {"HP",
     "pHp",
     "ID",
     {{" select count(*) from CGSH where hpid = ", false},
      {" select count(*) from XSKD where hpid = ", false},
      {" select count(*) from KCPD where hpid = ", false}},
     kReferenced},
    {"HPLB", "pHplb", "ID", {{" select count(*) from HP where hplbid = ", false}}, kReferenced},
    // Every partner has its opening balance as a document with ID = -(partner ID), which the
    // server keeps and removes with the partner: only real documents (ID > 0) count.
    {"CUST",
     "pKh",
     "ID",
     {{" select count(*) from XSKDZB where ID > 0 and khid = ", false},
      {" select count(*) from XSTHZB where khid = ", false}},
     kReferenced},
    {"CK",
     "pCk",
     "ID",
     {{" select count(*) from CGSHZB where ckid = ", false},
      {" select count(*) from LLZB where ckid = ", false},
      {" select count(*) from KCPDZB where ckid = ", false},
      {" select count(*) from CKDBZB where DCCID = ", false},
      {" select count(*) from CKDBZB where DRCID = ", false}},
     "仓库可能被单据引用,不能删除！"},
    {"PUR",
     "pGys",
     "ID",
     {{" select count(*) from CGSHZB where ID > 0 and gysid = ", false},
      {" select count(*) from CGTHZB where gysid = ", false}},
     kReferenced},
    {"ITEMTYPE", "pItemType", "ItemType", {{" select count(*) from hp where hplbid = ", false}}, kReferenced},
    {"DEPT",
     "pBm",
     "ID",
     {{" select count(*) from CK where F1 = ", false},
      {" select count(*) from AppUserGroup where gMemo = ", true},
      {" select count(*) from YG where bmid = ", false}},
     "部门可能被【仓库，员工，用户组】引用,不能删除！"},
    {"YHZ",
     "pAppUserGroup",
     "gName",
     {{" select count(*) from AppUser where gName = ", true}},
     "用户组被【用户管理】引用,不能删除！"},
    // The staff categories and costing methods their own lists keep: a staff member or an
    // item would be left with a category or method that no longer exists.
    {"YGLB", "pYglb", "ID", {{" select count(*) from YG where YGLBID = ", false}}, kReferenced},
    {"HPHSFF", "pHphsff", "ID", {{" select count(*) from HP where HPHSFFID = ", false}}, kReferenced},
};

} // namespace

std::span<const ReferenceKind> referenceKinds() { return kKinds; }

} // namespace schema
