select Z.*,
S.MC as aSFKFSMC, H.MC as aZHMC
from FYKZZB Z, SFKFS S, ZH H,
Z left join S on Z.SFKFSID = S.ID,
Z left join H on Z.ZHID = H.ID
order by Z.DJBH