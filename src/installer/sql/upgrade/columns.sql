-- One row per column of each table of the connected database, in the layout of tablecopy1.
-- length: N of a cvarchar_N domain, else the type's length in bytes (-1 when variable);
-- Prec and Scale: those of numeric, else NULL; colstat 1: identity column.
select c.relname,
       a.attname,
       cast(a.atttypid as bigint),
       case when t.typtype = 'd' and t.typname ~ '^cvarchar_[0-9]+$' then cast(substr(t.typname, 10) as int)
            when b.typname in ('varchar', 'bpchar') and m.typmod >= 4 then m.typmod - 4
            else b.typlen end,
       case when b.typname = 'numeric' and m.typmod >= 4 then ((m.typmod - 4) >> 16) & 65535 end,
       case when b.typname = 'numeric' and m.typmod >= 4 then (m.typmod - 4) & 65535 end,
       case when a.attidentity <> '' then 1 else 0 end,
       k.conname,
       pg_get_expr(d.adbin, d.adrelid),
       a.attnum,
       format_type(a.atttypid, a.atttypmod)
from pg_class c
join pg_namespace n on n.oid = c.relnamespace
join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
join pg_type t on t.oid = a.atttypid
join pg_type b on b.oid = case when t.typtype = 'd' then t.typbasetype else t.oid end
cross join lateral (select case when t.typtype = 'd' then t.typtypmod else a.atttypmod end as typmod) m
left join pg_attrdef d on d.adrelid = c.oid and d.adnum = a.attnum
left join pg_constraint k on k.conrelid = c.oid and k.contype = 'p' and a.attnum = any (k.conkey)
where n.nspname = current_schema() and c.relkind in ('r', 'p')
order by c.relname, a.attnum
