create table BusTravelArea (
    Busid int,
    AreaId int,
    Userid int,
    LastUpdate timestamp(0)
)
