select A.*,B.F_Name as GzName
from Gz_GXu A,Gz_GZong B
where A.F_GzID=B.ID 