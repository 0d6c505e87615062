select Z.*,
DC.MC as aDCCMC, 
DR.MC as aDRCMC 
from CKDBZB Z,CK DC,CK DR,
Z inner join DC on Z.DCCID = DC.ID,
Z inner join DR on Z.DRCID = DR.ID 
order by Z.DJBH