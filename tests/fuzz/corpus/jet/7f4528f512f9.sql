SELECT A.TypeName AS ParentName, B.*
FROM Pub_ItemType AS B LEFT JOIN Pub_ItemType AS A ON B.ParentCode=A.ItemType