select a.*,F_Name as Gx_Name,c.XM as YG_Name
from Gz_JJGZ a,Gz_Gxu b,YG c,
a left join  b on a.F_GxID=b.id,
a left join c on F_GxID=c.id