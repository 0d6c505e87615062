select H.*,
(select ID from HP where HP.ID=H.ID) as Tmp, 
(select sum(JCS) from HPKC where HPID=H.ID) as aZKCL,
iif(XZBZ,'是','否') as aXZBZ,iif(ZT,'是','否') as aZT,
switch(HPSXID=1,'库存商品', HPSXID=2,'服务/劳务', 
HPSXID=3,'其它收入', HPSXID=4,'其它支出', 
HPSXID=5,'折扣') as aHPSX,
L.MC as aHPLBMC 
from HP H inner join HPLB L on H.HPLBID=L.ID
order by BH