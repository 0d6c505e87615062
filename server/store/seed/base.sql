-- Rows every new account set starts with.
-- The company settings (CompanyInfo) and the administrator "SYS" are added by the program after this
-- script; SYS joins the first user group below.

------------------------------------------------------------------------------------------------------
-- Department and the administrators' group. Department 1 is the root of the department tree: a group
-- sees its own department and every department below it, so the administrators sit at the top.
------------------------------------------------------------------------------------------------------
insert into BM(ID, ParentCode, MC) values (1, 0, '总经办');
insert into AppUserGroup(gName, gMemo, bmid) values ('系统管理组', '系统管理员所在组', 1);

-- The one costing method. A new item takes costing method 1, and its item kind (HP.HPSXID) is copied
-- from LB, so LB must stay 1 (stock goods).
insert into HPHSFF(ID, MC, LB) values (1, '移动加权平均', 1);

------------------------------------------------------------------------------------------------------
-- Option lists (选项基本资料). The window shows them under one root node and lets options be added only
-- to a node two levels below that root, so every list hangs under a group row (ParentCode 0). Pick lists
-- read the children of the list named by TypeName, and every TypeName must be unique in the table.
-- Options appear in the pick lists in the order they are inserted here.
------------------------------------------------------------------------------------------------------
insert into Pub_Project(ItemType, TypeName, ParentCode) values
    (1, '货品选项', 0),
    (2, '人事选项', 0),
    (10, '计量单位', 1),
    (11, '民族', 2),
    (12, '学历', 2),
    (13, '学历类别', 2),
    (14, '专业', 2),
    (15, '职务', 2),
    (16, '技术职称', 2),
    (17, '聘用形式', 2),
    (18, '录用来源', 2),
    (19, '政治面貌', 2);

-- Units: an item's unit holds at most 4 characters.
insert into Pub_Project(ItemType, TypeName, ParentCode) values
    (100, '个', 10), (101, '台', 10), (102, '套', 10), (103, '件', 10), (104, '只', 10),
    (105, '支', 10), (106, '张', 10), (107, '本', 10), (108, '把', 10), (109, '块', 10),
    (110, '条', 10), (111, '根', 10), (112, '包', 10), (113, '盒', 10), (114, '箱', 10),
    (115, '袋', 10), (116, '瓶', 10), (117, '桶', 10), (118, '卷', 10), (119, '双', 10),
    (120, '对', 10), (121, '组', 10), (122, '批', 10), (123, '次', 10), (124, '米', 10),
    (125, '千克', 10), (126, '克', 10), (127, '吨', 10), (128, '升', 10), (129, '平方米', 10),
    (130, '立方米', 10);

insert into Pub_Project(ItemType, TypeName, ParentCode) values
    (200, '汉族', 11), (201, '蒙古族', 11), (202, '回族', 11), (203, '藏族', 11),
    (204, '维吾尔族', 11), (205, '苗族', 11), (206, '彝族', 11), (207, '壮族', 11),
    (208, '布依族', 11), (209, '朝鲜族', 11), (210, '满族', 11), (211, '侗族', 11),
    (212, '瑶族', 11), (213, '白族', 11), (214, '土家族', 11), (215, '哈尼族', 11),
    (216, '哈萨克族', 11), (217, '傣族', 11), (218, '黎族', 11), (219, '傈僳族', 11),
    (220, '佤族', 11), (221, '畲族', 11), (222, '高山族', 11), (223, '拉祜族', 11),
    (224, '水族', 11), (225, '东乡族', 11), (226, '纳西族', 11), (227, '景颇族', 11),
    (228, '柯尔克孜族', 11), (229, '土族', 11), (230, '达斡尔族', 11), (231, '仫佬族', 11),
    (232, '羌族', 11), (233, '布朗族', 11), (234, '撒拉族', 11), (235, '毛南族', 11),
    (236, '仡佬族', 11), (237, '锡伯族', 11), (238, '阿昌族', 11), (239, '普米族', 11),
    (240, '塔吉克族', 11), (241, '怒族', 11), (242, '乌孜别克族', 11), (243, '俄罗斯族', 11),
    (244, '鄂温克族', 11), (245, '德昂族', 11), (246, '保安族', 11), (247, '裕固族', 11),
    (248, '京族', 11), (249, '塔塔尔族', 11), (250, '独龙族', 11), (251, '鄂伦春族', 11),
    (252, '赫哲族', 11), (253, '门巴族', 11), (254, '珞巴族', 11), (255, '基诺族', 11);

-- Education goes into YG.XL, at most 10 characters.
insert into Pub_Project(ItemType, TypeName, ParentCode) values
    (300, '博士研究生', 12), (301, '硕士研究生', 12), (302, '大学本科', 12), (303, '大学专科', 12),
    (304, '中专', 12), (305, '技校', 12), (306, '高中', 12), (307, '初中', 12), (308, '小学', 12);

insert into Pub_Project(ItemType, TypeName, ParentCode) values
    (400, '全日制', 13), (401, '成人教育', 13), (402, '自学考试', 13), (403, '网络教育', 13),
    (404, '函授', 13);

insert into Pub_Project(ItemType, TypeName, ParentCode) values
    (500, '计算机科学与技术', 14), (501, '软件工程', 14), (502, '电子信息工程', 14),
    (503, '机械设计制造及其自动化', 14), (504, '会计学', 14), (505, '财务管理', 14),
    (506, '市场营销', 14), (507, '工商管理', 14), (508, '国际经济与贸易', 14),
    (509, '人力资源管理', 14), (510, '物流管理', 14), (511, '行政管理', 14),
    (512, '汉语言文学', 14), (513, '英语', 14);

insert into Pub_Project(ItemType, TypeName, ParentCode) values
    (600, '董事长', 15), (601, '总经理', 15), (602, '副总经理', 15), (603, '部门经理', 15),
    (604, '主管', 15), (605, '会计', 15), (606, '出纳', 15), (607, '销售代表', 15),
    (608, '采购员', 15), (609, '仓管员', 15), (610, '生产主管', 15), (611, '操作工', 15),
    (612, '行政专员', 15), (613, '人事专员', 15), (614, '文员', 15);

insert into Pub_Project(ItemType, TypeName, ParentCode) values
    (700, '高级工程师', 16), (701, '工程师', 16), (702, '助理工程师', 16), (703, '技术员', 16),
    (704, '高级会计师', 16), (705, '会计师', 16), (706, '助理会计师', 16), (707, '高级经济师', 16),
    (708, '经济师', 16), (709, '助理经济师', 16), (710, '高级技师', 16), (711, '技师', 16),
    (712, '高级工', 16), (713, '中级工', 16), (714, '初级工', 16);

insert into Pub_Project(ItemType, TypeName, ParentCode) values
    (800, '合同制', 17), (801, '劳务派遣', 17), (802, '兼职', 17), (803, '实习', 17),
    (804, '临时用工', 17), (805, '退休返聘', 17);

insert into Pub_Project(ItemType, TypeName, ParentCode) values
    (900, '社会招聘', 18), (901, '校园招聘', 18), (902, '网络招聘', 18), (903, '人才市场', 18),
    (904, '内部推荐', 18), (905, '猎头推荐', 18), (906, '劳务中介', 18);

insert into Pub_Project(ItemType, TypeName, ParentCode) values
    (1000, '中共党员', 19), (1001, '中共预备党员', 19), (1002, '共青团员', 19),
    (1003, '民主党派', 19), (1004, '无党派人士', 19), (1005, '群众', 19);

------------------------------------------------------------------------------------------------------
-- Payroll items: one row per numeric payroll column (Gz_Month.F01 to F20); a row without a name is a
-- free column the operator may name later. F01 to F03 are the only columns with decimals, so they take
-- the items that carry cents (gross pay, income tax, net pay); F04 to F20 hold whole yuan.
-- The rows are inserted in the order the payroll form shows its columns and evaluates the formulas:
-- gross pay after its parts, net pay after gross pay and the deductions.
------------------------------------------------------------------------------------------------------
insert into Gz_Item(ID, HH, F_Name, F_function, F_Gs) values
    (1, 1, 'F04', '基本工资', ''),
    (2, 2, 'F05', '岗位工资', ''),
    (3, 3, 'F06', '工龄工资', ''),
    (4, 4, 'F07', '绩效奖金', ''),
    (5, 5, 'F08', '加班工资', ''),
    (6, 6, 'F09', '计件工资', ''),
    (7, 7, 'F10', '津贴补贴', ''),
    (8, 8, 'F11', '缺勤扣款', ''),
    (9, 9, 'F01', '应发工资', 'F04+F05+F06+F07+F08+F09+F10-F11'),
    (10, 10, 'F12', '养老保险', ''),
    (11, 11, 'F13', '医疗保险', ''),
    (12, 12, 'F14', '失业保险', ''),
    (13, 13, 'F15', '住房公积金', ''),
    (14, 14, 'F02', '个人所得税', ''),
    (15, 15, 'F16', '其他扣款', ''),
    (16, 16, 'F03', '实发工资', 'F01-F12-F13-F14-F15-F02-F16'),
    (17, 17, 'F17', '', ''),
    (18, 18, 'F18', '', ''),
    (19, 19, 'F19', '', ''),
    (20, 20, 'F20', '', '');

------------------------------------------------------------------------------------------------------
-- Rights. Every function a group can be given is a node of the function tree whose ObjectName is the
-- name of its main-menu item (and of the navigator item that mirrors it). Document windows load their
-- operations from the node of their own object name, so object type 'Bill' carries the operations;
-- 'Menu' nodes only open a window. Group nodes have neither type nor object name.
------------------------------------------------------------------------------------------------------

-- Operations of a document. Auditing1 is the first audit level; the system settings dialog adds the
-- further levels (IndexNo '041', '042', ...) and removes them again with "IndexNo like '04%'", so
-- nothing else may use that prefix.
insert into Sys_FuncItem(ObjectType, IndexNo, FuncItemNo, FuncItemName, PrevItemNo, FuncItemDesc) values
    ('Bill', '01', 'Insert', '新增', null, '新增单据'),
    ('Bill', '02', 'Delete', '删除', null, '删除整张单据或单据明细'),
    ('Bill', '03', 'Auditing1', '审核', null, '第一级审核'),
    ('Bill', '05', 'UnAudit', '反审', null, '取消审核'),
    ('Bill', '06', 'Print', '打印', null, '打印单据');

-- The tree follows the main menu. Node numbers sort depth first as text. Two navigator items have
-- names of their own: "更换密码" (mnuPassword) and "客户资料" (mnuKH, which the navigator matches
-- exactly, beside the menu's mnuKh); ticking the customer node ticks both.
insert into Sys_FuncTree_erp(FuncNodeNo, FuncNodeName, PrevNodeNo, ObjectType, ObjectName) values
    ('01', '系统管理', '', null, null),
    ('0101', '期初录入', '01', 'Menu', 'mnuQcData'),
    ('0102', 'Excel数据导入', '01', 'Menu', 'mnuDataIn'),
    ('010201', '导入货品资料', '0102', 'Menu', 'mnuDataIn_HP'),
    ('0103', '备份数据', '01', 'Menu', 'mnuBackup'),
    ('0104', '恢复数据', '01', 'Menu', 'mnuRestore'),
    ('0105', '用户管理', '01', 'Menu', 'mnuUser'),
    ('0106', '权限分配', '01', 'Menu', 'mnuPopedom'),
    ('0107', '帐套管理', '01', 'Menu', 'mnuAcount'),
    ('0108', '系统设置', '01', 'Menu', 'mnuSystemSet'),
    ('0109', '更换密码', '01', 'Menu', 'mnuPassword'),

    ('02', '基本资料', '', null, null),
    ('0201', '地区资料', '02', 'Menu', 'mnuDq'),
    ('0202', '客户资料', '02', 'Menu', 'mnuKh'),
    ('020201', '客户资料(业务导航)', '0202', 'Menu', 'mnuKH'),
    ('0203', '供应商资料', '02', 'Menu', 'mnuGys'),
    ('0204', '部门资料', '02', 'Menu', 'mnuBm'),
    ('0205', '人员资料', '02', 'Menu', 'mnuYg'),
    ('0206', '生产车间', '02', 'Menu', 'mnuCj'),
    ('0207', '仓库资料', '02', 'Menu', 'mnuCk'),
    ('0208', '货品类别', '02', 'Menu', 'mnuHplb'),
    ('0209', '货品资料', '02', 'Menu', 'mnuHp'),
    ('0210', '其它库存变动类型', '02', 'Menu', 'mnuQtkcbdlx'),
    ('0211', '帐户资料', '02', 'Menu', 'mnuZh'),
    ('0212', '收入支出类别', '02', 'Menu', 'mnuSrzclb'),
    ('0213', '收付款方式', '02', 'Menu', 'mnuSfkfs'),
    ('0214', '选项基本资料', '02', 'Menu', 'mnuProject'),
    ('0215', '员工类别', '02', 'Menu', 'mnuYglb'),
    ('0216', '常用计算单位', '02', 'Menu', 'mnuCyjsdw'),
    ('0217', '货品核算方法', '02', 'Menu', 'mnuHphsff'),
    ('0218', '售价种类', '02', 'Menu', 'mnuSjzl'),

    ('03', '采购管理', '', null, null),
    ('0301', '采购订单', '03', 'Bill', 'mnuCgdd'),
    ('0302', '采购入库', '03', 'Bill', 'mnuCgsh'),
    ('0303', '采购付款', '03', 'Bill', 'mnuCgfk'),
    ('0304', '采购退货', '03', 'Bill', 'mnuCgth'),

    ('04', '销售管理', '', null, null),
    ('0401', '销售订单', '04', 'Bill', 'mnuXsdd'),
    ('0402', '销售出库', '04', 'Bill', 'mnuXskd'),
    ('0403', '销售收款', '04', 'Bill', 'mnuXssk'),
    ('0404', '销售退货', '04', 'Bill', 'mnuXsth'),

    -- The requisition, product-receipt and stock-count forms keep the rights of mnuLl, mnuCpjc and
    -- mnuKcpd in all their variants; the variants' own menu items only open the register.
    ('05', '仓库管理', '', null, null),
    ('0501', '领料', '05', 'Bill', 'mnuLl'),
    ('0502', '退料', '05', 'Bill', 'mnuTl'),
    ('0503', '产品进仓', '05', 'Bill', 'mnuCpjc'),
    ('0504', '库存盘点', '05', 'Bill', 'mnuKcpd'),
    ('0505', '仓库调拨', '05', 'Bill', 'mnuCkdb'),
    ('0506', '库存调整', '05', 'Menu', 'mnuKctz'),
    ('0507', '其它库存变动单', '05', 'Bill', 'mnuQtkcbd'),
    ('0508', '存货调价', '05', 'Bill', 'mnuChtj'),

    -- The production order form loads its rights as mnuSC_SC_ProduceOrder, so its operations hang
    -- under the menu node as a node of their own.
    ('06', '生产管理', '', null, null),
    ('0601', 'BOM清单', '06', 'Bill', 'mnuSCbom'),
    ('0602', '生产计划', '06', 'Bill', 'mnuSC_scjh'),
    ('0603', '物料需求计划', '06', 'Bill', 'mnuSC_wlxqjh'),
    ('0604', '采购计划', '06', 'Bill', 'mnuSC_cgjh'),
    ('0605', '生产单', '06', 'Menu', 'mnuSC_ProduceOrder'),
    ('060501', '生产单单据', '0605', 'Bill', 'mnuSC_SC_ProduceOrder'),
    ('0606', '生产领料', '06', 'Menu', 'mnuSC_ll'),
    ('0607', '生产入仓', '06', 'Menu', 'mnuSC_rc'),
    ('0608', '委托加工单', '06', 'Bill', 'mnuSC_Wtjg'),
    ('0609', '委托加工领料单', '06', 'Menu', 'mnuSC_WtjgLl'),
    ('0610', '委托加工入仓单', '06', 'Menu', 'mnuSC_WtjgRc'),

    ('07', '人事管理', '', null, null),
    ('0701', '员工档案管理', '07', 'Menu', 'mnuYgdy'),
    ('0702', '员工合同管理', '07', 'Menu', 'mnuYght'),
    ('0703', '员工培训管理', '07', 'Menu', 'mnuYgpx'),
    ('0704', '员工考评管理', '07', 'Menu', 'mnuYgkp'),
    ('0705', '员工调动管理', '07', 'Menu', 'mnuYgdd'),
    ('0706', '员工奖惩管理', '07', 'Menu', 'mnuYgjc'),
    ('0707', '员工调薪管理', '07', 'Menu', 'mnuYgtx'),
    ('0708', '人事信息提醒', '07', 'Menu', 'mnuYgsrtx'),
    ('0709', '员工信息分析图表', '07', 'Menu', 'mnuYgxxfx'),

    ('08', '工资管理', '', null, null),
    ('0801', '工资项目设置', '08', 'Menu', 'mnuGzxm'),
    ('0802', '工资表管理', '08', 'Bill', 'mnuGz_Month'),
    ('0803', '工资表汇总', '08', 'Menu', 'mnuGz_MonthHz'),
    ('0804', '员工工资台帐汇总', '08', 'Menu', 'mnuGz_Rpt_yghztz'),
    ('0805', '部门工资台帐汇总', '08', 'Menu', 'mnuGz_Rpt_bmhztz'),

    ('09', '现金管理', '', null, null),
    ('0901', '费用开支单', '09', 'Bill', 'mnuFykz'),
    ('0902', '银行存取款单', '09', 'Menu', 'mnuYhckqk'),
    ('0903', '其它收入单', '09', 'Bill', 'mnuQtsr'),

    ('10', '报表', '', null, null),
    ('1001', '销售报表', '10', 'Menu', 'mnuXsBb'),
    ('100101', '客户销售汇总表', '1001', 'Menu', 'mnuBbKhXsHz'),
    ('100102', '客户销售明细表', '1001', 'Menu', 'mnuBbKhXsMx'),
    ('100103', '货品销售汇总表', '1001', 'Menu', 'mnuBbHpXsHz'),
    ('100104', '货品销售明细表', '1001', 'Menu', 'mnuBbHpXsMx'),
    ('100105', '销售毛利汇总表', '1001', 'Menu', 'mnuBbHpXsMlHz'),
    ('100106', '销售毛利明细表', '1001', 'Menu', 'mnuBbHpXsMlMx'),
    ('100107', '销售业绩汇总表', '1001', 'Menu', 'mnuBbXsNb'),
    ('100108', '销售订单汇总表', '1001', 'Menu', 'mnuBbXsDdhz'),
    ('100109', '销售订单明细表', '1001', 'Menu', 'mnuBbXsDdmx'),
    ('1002', '采购报表', '10', 'Menu', 'mnuCgBb'),
    ('100201', '供应商供货汇总表', '1002', 'Menu', 'mnuBbGysGhHz'),
    ('100202', '供应商供货明细表', '1002', 'Menu', 'mnuBbGysGhMx'),
    ('100203', '货品采购汇总表', '1002', 'Menu', 'mnuBbHpCgHz'),
    ('100204', '货品采购明细表', '1002', 'Menu', 'mnuBbHpCgMx'),
    ('1003', '现金银行报表', '10', 'Menu', 'mnuSzBb'),
    ('100301', '费用开支及其它收入汇总表', '1003', 'Menu', 'mnuBbSzHz'),
    ('100302', '费用开支及其它收入明细表', '1003', 'Menu', 'mnuBbSzMx'),
    ('1004', '库存总帐', '10', 'Menu', 'mnuBbCkkcHz'),
    ('1005', '库存明细帐', '10', 'Menu', 'mnuBbCkkcMx'),
    ('1006', '库存报警明细表', '10', 'Menu', 'mnuBbCkbj'),
    ('1007', '应收款总帐', '10', 'Menu', 'mnuBbYskZb'),
    ('1008', '应收款明细帐', '10', 'Menu', 'mnuBbYskMx'),
    ('1009', '应付款总帐', '10', 'Menu', 'mnuBbYfkZb'),
    ('1010', '应付款明细帐', '10', 'Menu', 'mnuBbYfkMx'),
    ('1011', '现金银行总帐表', '10', 'Menu', 'mnuXjyhBb'),
    ('1012', '现金银行明细帐表', '10', 'Menu', 'mnuBbSzLsz'),
    ('1013', '人员领用明细表', '10', 'Menu', 'mnuBbLlRy'),
    ('1014', '部门领用汇总表', '10', 'Menu', 'mnuBbLlBm');

insert into Sys_FuncTree(FuncNodeNo, FuncNodeName, PrevNodeNo, ObjectType, ObjectName)
    select FuncNodeNo, FuncNodeName, PrevNodeNo, ObjectType, ObjectName from Sys_FuncTree_erp
    order by FuncNodeNo;

-- The administrators' group holds every function with every operation, as the rights window would
-- store it with the whole tree ticked.
insert into Sys_GroupFuncRight(CompanyCode, UserGroupNo, FuncNodeNo, ObjectName, FuncItems, ModifyDate)
    select 'QX', '系统管理组', FuncNodeNo, ObjectName,
           case when ObjectType = 'Bill' then 'Insert,Delete,Auditing1,UnAudit,Print' else '' end,
           date('now', 'localtime')
    from Sys_FuncTree_erp where ObjectName is not null order by FuncNodeNo;

-- The main menu, in menu order. Top-level menus are level 1 under names of their own (they carry no
-- rights); items are level 2 and the entries of a sub-menu level 3.
insert into AppMenu(mName, mCaption, mLevel, mIndex, mIsParent) values
    ('FileMenu', '文件', 1, 1, 1),
    ('mnuQcData', '期初录入', 2, 2, 1),
    ('N12', '商品库存初始化录入', 3, 3, 0),
    ('mnuDataIn', 'Excel数据导入', 2, 4, 1),
    ('mnuDataIn_HP', '导入货品资料', 3, 5, 0),
    ('mnuBackup', '备份数据', 2, 6, 0),
    ('mnuRestore', '恢复数据', 2, 7, 0),
    ('mnuUser', '用户管理', 2, 8, 0),
    ('Password_mnu', '更换密码', 2, 9, 0),
    ('mnuPopedom', '权限分配', 2, 10, 0),
    ('mnuAcount', '帐套管理', 2, 11, 0),
    ('mnuSystemSet', '系统设置', 2, 12, 0),
    ('Exit_mnu', '退出系统', 2, 13, 0),

    ('BaseMenu', '基本资料', 1, 14, 1),
    ('mnuDq', '地区资料', 2, 15, 0),
    ('mnuKh', '客户资料', 2, 16, 0),
    ('mnuGys', '供应商资料', 2, 17, 0),
    ('mnuBm', '部门资料', 2, 18, 0),
    ('mnuYg', '人员资料', 2, 19, 0),
    ('mnuCj', '生产车间', 2, 20, 0),
    ('mnuCk', '仓库资料', 2, 21, 0),
    ('mnuHplb', '货品类别', 2, 22, 0),
    ('mnuHp', '货品资料', 2, 23, 0),
    ('mnuQtkcbdlx', '其它库存变动类型', 2, 24, 0),
    ('mnuZh', '帐户资料', 2, 25, 0),
    ('mnuSrzclb', '收入支出类别', 2, 26, 0),
    ('mnuSfkfs', '收付款方式', 2, 27, 0),
    ('mnuProject', '选项...', 2, 28, 0),

    ('PurMenu', '采购管理', 1, 29, 1),
    ('mnuCgdd', '采购订单', 2, 30, 0),
    ('mnuCgsh', '采购入库', 2, 31, 0),
    ('mnuCgfk', '采购付款', 2, 32, 0),
    ('mnuCgth', '采购退货', 2, 33, 0),

    ('SaleMenu', '销售管理', 1, 34, 1),
    ('mnuXsdd', '销售订单', 2, 35, 0),
    ('mnuXskd', '销售出库', 2, 36, 0),
    ('mnuXssk', '销售收款', 2, 37, 0),
    ('mnuXsth', '销售退货', 2, 38, 0),

    ('StockMenu', '仓库管理', 1, 39, 1),
    ('mnuLl', '领料', 2, 40, 0),
    ('mnuTl', '退料', 2, 41, 0),
    ('mnuCpjc', '产品进仓', 2, 42, 0),
    ('mnuKcpd', '库存盘点', 2, 43, 0),
    ('mnuCkdb', '仓库调拨', 2, 44, 0),
    ('mnuKctz', '库存调整', 2, 45, 0),

    ('ProduceMenu', '生产管理', 1, 46, 1),
    ('mnuSCbom', 'BOM清单', 2, 47, 0),
    ('mnuSC_scjh', '生产计划', 2, 48, 0),
    ('mnuSC_wlxqjh', '物料需求计划', 2, 49, 0),
    ('mnuSC_cgjh', '采购计划', 2, 50, 0),
    ('mnuSC_ProduceOrder', '生产单', 2, 51, 0),
    ('mnuSC_ll', '生产领料', 2, 52, 0),
    ('mnuSC_rc', '生产入仓', 2, 53, 0),
    ('mnuSC_Wtjg', '委托加工单', 2, 54, 0),
    ('mnuSC_WtjgLl', '委托加工领料单', 2, 55, 0),
    ('mnuSC_WtjgRc', '委托加工入仓单', 2, 56, 0),

    ('HrMenu', '人事管理', 1, 57, 1),
    ('mnuYgdy', '员工档案管理', 2, 58, 0),
    ('mnuYght', '员工合同管理', 2, 59, 0),
    ('mnuYgpx', '员工培训管理', 2, 60, 0),
    ('mnuYgkp', '员工考评管理', 2, 61, 0),
    ('mnuYgdd', '员工调动管理', 2, 62, 0),
    ('mnuYgjc', '员工奖惩管理', 2, 63, 0),
    ('mnuYgtx', '员工调薪管理', 2, 64, 0),
    ('mnuYgsrtx', '人事信息提醒', 2, 65, 0),
    ('mnuYgxxfx', '员工信息分析图表', 2, 66, 0),

    ('SalaryMenu', '工资管理', 1, 67, 1),
    ('mnuGzxm', '工资项目设置', 2, 68, 0),
    ('mnuGz_Month', '工资表管理', 2, 69, 0),
    ('mnuGz_MonthHz', '工资表汇总', 2, 70, 0),
    ('mnuGz_Rpt_yghztz', '员工工资台帐汇总', 2, 71, 0),
    ('mnuGz_Rpt_bmhztz', '部门工资台帐汇总', 2, 72, 0),

    ('CashMenu', '现金管理', 1, 73, 1),
    ('mnuFykz', '费用开支单', 2, 74, 0),
    ('mnuYhckqk', '银行存取款单', 2, 75, 0),
    ('mnuQtsr', '其它收入单', 2, 76, 0),

    ('ReportMenu', '报表', 1, 77, 1),
    ('mnuXsBb', '销售报表', 2, 78, 1),
    ('mnuBbKhXsHz', '客户销售汇总表', 3, 79, 0),
    ('mnuBbKhXsMx', '客户销售明细表', 3, 80, 0),
    ('mnuBbHpXsHz', '货品销售汇总表', 3, 81, 0),
    ('mnuBbHpXsMx', '货品销售明细表', 3, 82, 0),
    ('mnuBbHpXsMlHz', '销售毛利汇总表', 3, 83, 0),
    ('mnuBbHpXsMlMx', '销售毛利明细表', 3, 84, 0),
    ('mnuBbXsNb', '销售业绩汇总表', 3, 85, 0),
    ('mnuBbXsDdhz', '销售订单汇总表', 3, 86, 0),
    ('mnuBbXsDdmx', '销售订单明细表', 3, 87, 0),
    ('mnuCgBb', '采购报表', 2, 88, 1),
    ('mnuBbGysGhHz', '供应商供货汇总表', 3, 89, 0),
    ('mnuBbGysGhMx', '供应商供货明细表', 3, 90, 0),
    ('mnuBbHpCgHz', '货品采购汇总表', 3, 91, 0),
    ('mnuBbHpCgMx', '货品采购明细表', 3, 92, 0),
    ('mnuSzBb', '现金银行', 2, 93, 1),
    ('mnuBbSzHz', '费用开支及其它收入汇总表', 3, 94, 0),
    ('mnuBbSzMx', '费用开支及其它收入明细表', 3, 95, 0),
    ('mnuBbCkkcHz', '库存总帐', 2, 96, 0),
    ('mnuBbCkkcMx', '库存明细帐', 2, 97, 0),
    ('mnuBbCkbj', '库存报警明细表', 2, 98, 0),
    ('mnuBbYskZb', '应收款总帐', 2, 99, 0),
    ('mnuBbYskMx', '应收款明细帐', 2, 100, 0),
    ('mnuBbYfkZb', '应付款总帐', 2, 101, 0),
    ('mnuBbYfkMx', '应付款明细帐', 2, 102, 0),
    ('mnuXjyhBb', '现金银行总帐表', 2, 103, 0),
    ('mnuBbSzLsz', '现金银行明细帐表', 2, 104, 0),

    ('ToolMenu', '工具', 1, 105, 1),
    ('Tool_mnu', '万年历', 2, 106, 0),

    ('HelpMenu', '帮助', 1, 107, 1),
    ('HelpBook_mnu', '系统帮助', 2, 108, 0),
    ('About_mnu', '关于', 2, 109, 0);

-- Actions of the menu items that open document registers: the document operations a right covers.
with DocMenu(mName, mOrder) as (
    values ('mnuCgdd', 1), ('mnuCgsh', 2), ('mnuCgfk', 3), ('mnuCgth', 4), ('mnuXsdd', 5), ('mnuXskd', 6),
           ('mnuXssk', 7), ('mnuXsth', 8), ('mnuLl', 9), ('mnuTl', 10), ('mnuCpjc', 11), ('mnuKcpd', 12),
           ('mnuCkdb', 13), ('mnuKctz', 14), ('mnuSCbom', 15), ('mnuSC_scjh', 16), ('mnuSC_wlxqjh', 17),
           ('mnuSC_cgjh', 18), ('mnuSC_ProduceOrder', 19), ('mnuSC_ll', 20), ('mnuSC_rc', 21),
           ('mnuSC_Wtjg', 22), ('mnuSC_WtjgLl', 23), ('mnuSC_WtjgRc', 24), ('mnuFykz', 25), ('mnuQtsr', 26)),
DocAction(aName, aOrder) as (
    values ('aNew', 1), ('aDel', 2), ('aAudit', 3), ('aUnAudit', 4), ('aPrint', 5))
insert into AppAction(mName, aName)
    select m.mName, a.aName from DocMenu m, DocAction a order by m.mOrder, a.aOrder;
-- The payroll form has no audit.
insert into AppAction(mName, aName) values
    ('mnuGz_Month', 'aNew'), ('mnuGz_Month', 'aDel'), ('mnuGz_Month', 'aPrint');

-- The administrators' group uses the whole menu and withholds no action (AppGroupAction stays empty).
-- Holding every menu item also keeps operators of other groups from handing this group out.
insert into AppGroupMenu(gName, mName) select '系统管理组', mName from AppMenu order by mIndex;

-- The administrators see every page of the business navigator.
insert into AppGroupDesktopClass(gName, cName) values
    ('系统管理组', '基本资料'),
    ('系统管理组', '采购管理'),
    ('系统管理组', '销售管理'),
    ('系统管理组', '仓库管理'),
    ('系统管理组', '生产管理'),
    ('系统管理组', '人事管理'),
    ('系统管理组', '工资管理'),
    ('系统管理组', '现金管理'),
    ('系统管理组', '系统管理');

------------------------------------------------------------------------------------------------------
-- Field mapping of the Excel import (system 'zqv'). The first field of a table is its key: the import
-- stops at the first sheet row whose key is empty. Captions are those of the edit dialogs, which the user
-- knows. Items need ZT (in use), IsMaterial and IsProduct set to 1 to appear in the document forms'
-- item lists, so those are offered for mapping too.
------------------------------------------------------------------------------------------------------
insert into ExportCompTable(Code, Name, DataType, Type, QXSystem, OrderIndex) values
    ('BH', '货品编号', 'S', 'hp', 'zqv', 1),
    ('PM', '货品名称', 'S', 'hp', 'zqv', 2),
    ('GG', '货品规格', 'S', 'hp', 'zqv', 3),
    ('DW', '计量单位', 'S', 'hp', 'zqv', 4),
    ('HPLBID', '货品类别代码', 'F', 'hp', 'zqv', 5),
    ('S1', '助记码', 'S', 'hp', 'zqv', 6),
    ('BARCODE', '条形码', 'S', 'hp', 'zqv', 7),
    ('JJ', '采购价格', 'F', 'hp', 'zqv', 8),
    ('JJJ', '销售价格', 'F', 'hp', 'zqv', 9),
    ('JQJ', '领用价格', 'F', 'hp', 'zqv', 10),
    ('SX', '最低库存', 'F', 'hp', 'zqv', 11),
    ('XX', '最高库存', 'F', 'hp', 'zqv', 12),
    ('F1', '预售价格一', 'F', 'hp', 'zqv', 13),
    ('F2', '预售价格二', 'F', 'hp', 'zqv', 14),
    ('F3', '预售价格三', 'F', 'hp', 'zqv', 15),
    ('HPSXID', '货品属性', 'F', 'hp', 'zqv', 16),
    ('HPHSFFID', '核算方法', 'F', 'hp', 'zqv', 17),
    ('ZT', '正在使用', 'F', 'hp', 'zqv', 18),
    ('IsMaterial', '物料', 'F', 'hp', 'zqv', 19),
    ('IsProduct', '成品', 'F', 'hp', 'zqv', 20),

    ('BH', '编号', 'S', 'kh', 'zqv', 1),
    ('MC', '简称', 'S', 'kh', 'zqv', 2),
    ('QC', '全称', 'S', 'kh', 'zqv', 3),
    ('S1', '助记码', 'S', 'kh', 'zqv', 4),
    ('DQID', '所属地区', 'F', 'kh', 'zqv', 5),
    ('LXR', '联系人', 'S', 'kh', 'zqv', 6),
    ('DH', '电话', 'S', 'kh', 'zqv', 7),
    ('CZ', '传真', 'S', 'kh', 'zqv', 8),
    ('DZ', '地址', 'S', 'kh', 'zqv', 9),
    ('YB', '邮编', 'S', 'kh', 'zqv', 10),
    ('WZ', '网址', 'S', 'kh', 'zqv', 11),
    ('DY', '电子邮箱', 'S', 'kh', 'zqv', 12),
    ('KHYH', '开户银行', 'S', 'kh', 'zqv', 13),
    ('YHZH', '银行帐号', 'S', 'kh', 'zqv', 14),
    ('NSH', '纳税号', 'S', 'kh', 'zqv', 15),
    ('XYED', '信用额度', 'F', 'kh', 'zqv', 16),
    ('BZ', '备注', 'S', 'kh', 'zqv', 17),

    ('BH', '编号', 'S', 'gys', 'zqv', 1),
    ('MC', '简称', 'S', 'gys', 'zqv', 2),
    ('QC', '全称', 'S', 'gys', 'zqv', 3),
    ('S1', '助记码', 'S', 'gys', 'zqv', 4),
    ('LXR', '联系人', 'S', 'gys', 'zqv', 5),
    ('DH', '电话', 'S', 'gys', 'zqv', 6),
    ('CZ', '传真', 'S', 'gys', 'zqv', 7),
    ('DZ', '地址', 'S', 'gys', 'zqv', 8),
    ('YB', '邮编', 'S', 'gys', 'zqv', 9),
    ('WZ', '网址', 'S', 'gys', 'zqv', 10),
    ('DY', '电子邮箱', 'S', 'gys', 'zqv', 11),
    ('KHYH', '开户银行', 'S', 'gys', 'zqv', 12),
    ('YHZH', '银行帐号', 'S', 'gys', 'zqv', 13),
    ('NSH', '纳税号', 'S', 'gys', 'zqv', 14),
    ('BZ', '备注', 'S', 'gys', 'zqv', 15);
