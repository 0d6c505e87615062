-- Rows every new account set starts with.
insert into BM(ID, ParentCode, MC) values (1, 0, '总经办');
insert into AppUserGroup(gName, gMemo, bmid) values ('系统管理组', '系统管理员所在组', 1);
insert into HPHSFF(ID, MC, LB) values (1, '移动加权平均', 1);
