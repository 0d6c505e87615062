-- The functions the PostgreSQL emitter calls, with the results the SQLite ones of jetfunctions.cpp
-- give: numbers read from text as Jet reads them, dates as ISO text counted from Jet's day 0
-- (1899-12-30), yes/no as 1 and 0. Every function takes any type (texts, numbers, nulls) as
-- SQLite's do; safe to run again.

-- A number, or null when the value is none.
CREATE OR REPLACE FUNCTION jet_num(v anyelement) RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE t text;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    t := btrim(v::text);
    IF t ~ '^[-+]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][-+]?[0-9]+)?$' THEN RETURN t::double precision; END IF;
    IF t ~ '^[-+]?[0-9]{1,3}(,[0-9]{3})+(\.[0-9]*)?$' THEN RETURN replace(t, ',', '')::double precision; END IF;
    RETURN NULL;
END $f$;

-- Jet's rounding: half to even with banker, else half away from zero.
CREATE OR REPLACE FUNCTION jet_roundto(x double precision, places integer, banker boolean)
RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE s numeric; r numeric;
BEGIN
    IF x IS NULL THEN RETURN NULL; END IF;
    s := x::numeric * power(10::numeric, places);
    r := round(s);
    IF banker AND abs(s - trunc(s)) = 0.5 THEN r := 2 * round(s / 2 - 0.0000000001 * sign(s)); END IF;
    RETURN (r / power(10::numeric, places))::double precision;
END $f$;

CREATE OR REPLACE FUNCTION jet_val(v anyelement) RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE m text;
BEGIN
    IF v IS NULL THEN RETURN 0; END IF;
    m := substring(regexp_replace(v::text, '[ \t\r\n]', '', 'g') from '^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?');
    IF m IS NULL OR m IN ('', '+', '-', '.') THEN RETURN 0; END IF;
    RETURN m::double precision;
END $f$;

CREATE OR REPLACE FUNCTION jet_valround(v anyelement, places integer) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE n double precision;
BEGIN
    IF v IS NULL THEN RETURN 0; END IF;
    n := jet_num(v);
    IF n IS NULL THEN RETURN jet_val(v); END IF;
    RETURN jet_roundto(n, places, false);
END $f$;

-- A number as Jet writes it: whole numbers without a point, others with at most 15 digits.
CREATE OR REPLACE FUNCTION jet_numtext(x double precision) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $f$
BEGIN
    IF x IS NULL THEN RETURN NULL; END IF;
    IF x = trunc(x) AND abs(x) < 1e15 THEN RETURN trunc(x)::bigint::text; END IF;
    RETURN trim_scale(round(x::numeric, greatest(0, 14 - floor(log(abs(x)))::integer)))::text;
END $f$;

CREATE OR REPLACE FUNCTION jet_str(v anyelement, strfn integer DEFAULT 0) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE s text;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    IF pg_typeof(v) NOT IN ('bigint'::regtype, 'integer'::regtype, 'smallint'::regtype,
                            'double precision'::regtype, 'real'::regtype, 'numeric'::regtype) THEN
        RETURN v::text;
    END IF;
    s := jet_numtext(v::text::double precision);
    IF strfn <> 0 AND v::text::double precision >= 0 THEN s := ' ' || s; END IF;
    RETURN s;
END $f$;

CREATE OR REPLACE FUNCTION jet_cint(v anyelement) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE n double precision;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    n := jet_num(v);
    IF n IS NULL THEN RAISE EXCEPTION 'Data type mismatch in CInt()'; END IF;
    RETURN jet_roundto(n, 0, true)::bigint;
END $f$;

CREATE OR REPLACE FUNCTION jet_int(v anyelement) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$f$ SELECT floor(jet_num(v)) $f$;
CREATE OR REPLACE FUNCTION jet_fix(v anyelement) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$f$ SELECT trunc(jet_num(v)) $f$;
CREATE OR REPLACE FUNCTION jet_sgn(v anyelement) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$f$ SELECT sign(jet_num(v))::bigint $f$;
CREATE OR REPLACE FUNCTION jet_sqr(v anyelement) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$f$ SELECT CASE WHEN jet_num(v) >= 0 THEN sqrt(jet_num(v)) END $f$;
CREATE OR REPLACE FUNCTION jet_pow(x anycompatible, y anycompatible) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$f$ SELECT power(jet_num(x), jet_num(y)) $f$;
CREATE OR REPLACE FUNCTION jet_pow(x double precision, y bigint) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$f$ SELECT power(x, y) $f$;
CREATE OR REPLACE FUNCTION jet_round(v anyelement, places integer DEFAULT 0) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE AS $f$
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    IF jet_num(v) IS NULL THEN RAISE EXCEPTION 'Data type mismatch in Round()'; END IF;
    RETURN jet_roundto(jet_num(v), places, true);
END $f$;

CREATE OR REPLACE FUNCTION jet_right(s anyelement, n bigint) RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT CASE WHEN n <= 0 THEN '' ELSE right(s::text, n::integer) END $f$;
CREATE OR REPLACE FUNCTION jet_space(n bigint) RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT repeat(' ', least(greatest(n, 0), 1048576)::integer) $f$;
CREATE OR REPLACE FUNCTION jet_string(n bigint, c anyelement) RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT repeat(CASE WHEN pg_typeof(c) IN ('bigint'::regtype, 'integer'::regtype)
                       THEN chr(c::text::integer) ELSE left(c::text, 1) END,
                  least(greatest(n, 0), 1048576)::integer) $f$;
CREATE OR REPLACE FUNCTION jet_isnumeric(v anyelement) RETURNS integer LANGUAGE sql IMMUTABLE AS
$f$ SELECT CASE WHEN jet_num(v) IS NULL THEN 0 ELSE 1 END $f$;
CREATE OR REPLACE FUNCTION jet_instr(start bigint, hay text, needle text) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE p integer;
BEGIN
    IF start IS NULL OR hay IS NULL OR needle IS NULL THEN RETURN NULL; END IF;
    IF start < 1 THEN RAISE EXCEPTION 'Invalid start position in InStr()'; END IF;
    IF start > length(hay) THEN RETURN 0; END IF;
    p := strpos(lower(substr(hay, start::integer)), lower(needle));
    RETURN CASE WHEN p = 0 THEN 0 ELSE p + start - 1 END;
END $f$;
CREATE OR REPLACE FUNCTION jet_hex(v anyelement) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE n bigint;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    IF jet_num(v) IS NULL OR abs(jet_num(v)) > 2147483647 THEN RAISE EXCEPTION 'Data type mismatch in Hex()'; END IF;
    n := jet_roundto(jet_num(v), 0, true)::bigint;
    IF n < 0 THEN n := n + CASE WHEN n >= -32768 THEN 65536 ELSE 4294967296 END; END IF;
    RETURN upper(to_hex(n));
END $f$;

-- Jet's LIKE with [..] classes, or a pattern made at run time: as a regular expression.
CREATE OR REPLACE FUNCTION jet_like(s text, p text) RETURNS boolean LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE r text := '^'; i integer := 1; c text; j integer;
BEGIN
    IF s IS NULL OR p IS NULL THEN RETURN NULL; END IF;
    WHILE i <= length(p) LOOP
        c := substr(p, i, 1);
        IF c IN ('%', '*') THEN r := r || '.*';
        ELSIF c IN ('_', '?') THEN r := r || '.';
        ELSIF c = '#' THEN r := r || '[0-9]';
        ELSIF c = '[' THEN
            j := strpos(substr(p, i + 2), ']');
            IF j = 0 THEN r := r || '\['; ELSE
                r := r || '[' || regexp_replace(regexp_replace(substr(p, i + 1, j), '^[!^]', '^'), '\\', '\\\\', 'g') || ']';
                i := i + j + 1;
            END IF;
        ELSE r := r || regexp_replace(c, '([.^$|()\[\]{}*+?\\])', '\\\1');
        END IF;
        i := i + 1;
    END LOOP;
    RETURN (s COLLATE "default") ~* (r || '$');
END $f$;

-- ---- dates ----------------------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION jet_ts(v anyelement) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE t text; m text[]; y integer;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    IF pg_typeof(v) IN ('bigint'::regtype, 'integer'::regtype, 'double precision'::regtype,
                        'numeric'::regtype) THEN
        RETURN timestamp '1899-12-30' + make_interval(secs => round(v::text::double precision * 86400));
    END IF;
    t := btrim(v::text);
    m := regexp_match(t, '^([0-9]{4})[-/]([0-9]{1,2})[-/]([0-9]{1,2})(?:[ T]+([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)?$');
    IF m IS NOT NULL THEN y := m[1]::integer;
    ELSE
        m := regexp_match(t, '^([0-9]{1,2})/([0-9]{1,2})/([0-9]{2,4})(?: +([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)?$');
        IF m IS NULL THEN RETURN NULL; END IF;
        y := m[3]::integer;
        IF y < 30 THEN y := y + 2000; ELSIF y < 100 THEN y := y + 1900; END IF;
        m := ARRAY[y::text, m[1], m[2], m[4], m[5], m[6]];
    END IF;
    BEGIN
        RETURN make_timestamp(y, m[2]::integer, m[3]::integer, coalesce(m[4], '0')::integer,
                              coalesce(m[5], '0')::integer, coalesce(m[6], '0')::double precision);
    EXCEPTION WHEN others THEN RETURN NULL;
    END;
END $f$;

CREATE OR REPLACE FUNCTION jet_iso(t timestamp) RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT CASE WHEN t IS NULL THEN NULL WHEN t = date_trunc('day', t) THEN to_char(t, 'YYYY-MM-DD')
                ELSE to_char(t, 'YYYY-MM-DD HH24:MI:SS') END $f$;
CREATE OR REPLACE FUNCTION jet_serial(t timestamp) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$f$ SELECT extract(epoch FROM t - timestamp '1899-12-30')::double precision / 86400 $f$;
CREATE OR REPLACE FUNCTION jet_cdate(v anyelement) RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT jet_iso(jet_ts(v)) $f$;
CREATE OR REPLACE FUNCTION jet_date_add(d anyelement, n anycompatible) RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT jet_iso(jet_ts(d) + make_interval(secs => round(jet_num(n) * 86400))) $f$;
CREATE OR REPLACE FUNCTION jet_date_add(d text, n double precision) RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT jet_iso(jet_ts(d) + make_interval(secs => round(n * 86400))) $f$;
CREATE OR REPLACE FUNCTION jet_date_add(d text, n bigint) RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT jet_iso(jet_ts(d) + make_interval(days => n::integer)) $f$;
CREATE OR REPLACE FUNCTION jet_date_diff(a anyelement, b anycompatible) RETURNS double precision
LANGUAGE sql IMMUTABLE AS $f$ SELECT jet_serial(jet_ts(a)) - jet_serial(jet_ts(b)) $f$;

CREATE OR REPLACE FUNCTION jet_datepart(i text, v anyelement) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE t timestamp := jet_ts(v); jan1 timestamp;
BEGIN
    IF i IS NULL OR t IS NULL THEN RETURN NULL; END IF;
    CASE lower(btrim(i))
    WHEN 'yyyy' THEN RETURN extract(year FROM t);
    WHEN 'q' THEN RETURN extract(quarter FROM t);
    WHEN 'm' THEN RETURN extract(month FROM t);
    WHEN 'y' THEN RETURN extract(doy FROM t);
    WHEN 'd' THEN RETURN extract(day FROM t);
    WHEN 'w' THEN RETURN extract(dow FROM t) + 1;
    WHEN 'ww' THEN
        jan1 := date_trunc('year', t);
        RETURN (extract(doy FROM t)::bigint - 1 + extract(dow FROM jan1)::bigint) / 7 + 1;
    WHEN 'h' THEN RETURN extract(hour FROM t);
    WHEN 'n' THEN RETURN extract(minute FROM t);
    WHEN 's' THEN RETURN floor(extract(second FROM t));
    ELSE RAISE EXCEPTION 'Invalid interval in DatePart()';
    END CASE;
END $f$;

CREATE OR REPLACE FUNCTION jet_datediff(i text, a anyelement, b anycompatible) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE x timestamp := jet_ts(a); y timestamp := jet_ts(b); dx bigint; dy bigint;
BEGIN
    IF i IS NULL OR x IS NULL OR y IS NULL THEN RETURN NULL; END IF;
    dx := floor(jet_serial(date_trunc('day', x)));
    dy := floor(jet_serial(date_trunc('day', y)));
    CASE lower(btrim(i))
    WHEN 'yyyy' THEN RETURN extract(year FROM y) - extract(year FROM x);
    WHEN 'q' THEN RETURN (extract(year FROM y) * 4 + extract(quarter FROM y)) - (extract(year FROM x) * 4 + extract(quarter FROM x));
    WHEN 'm' THEN RETURN (extract(year FROM y) * 12 + extract(month FROM y)) - (extract(year FROM x) * 12 + extract(month FROM x));
    WHEN 'y', 'd' THEN RETURN dy - dx;
    WHEN 'w' THEN RETURN trunc((dy - dx) / 7.0);
    WHEN 'ww' THEN RETURN ((dy - extract(dow FROM y)::bigint) - (dx - extract(dow FROM x)::bigint)) / 7;
    WHEN 'h' THEN RETURN floor(extract(epoch FROM y) / 3600) - floor(extract(epoch FROM x) / 3600);
    WHEN 'n' THEN RETURN floor(extract(epoch FROM y) / 60) - floor(extract(epoch FROM x) / 60);
    WHEN 's' THEN RETURN floor(extract(epoch FROM y)) - floor(extract(epoch FROM x));
    ELSE RAISE EXCEPTION 'Invalid interval in DateDiff()';
    END CASE;
END $f$;

CREATE OR REPLACE FUNCTION jet_dateadd(i text, n anyelement, d anycompatible) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE t timestamp := jet_ts(d); k bigint := trunc(jet_num(n)); r timestamp;
BEGIN
    IF i IS NULL OR t IS NULL OR k IS NULL THEN RETURN NULL; END IF;
    CASE lower(btrim(i))
    WHEN 'yyyy' THEN r := t + make_interval(months => (k * 12)::integer);
    WHEN 'q' THEN r := t + make_interval(months => (k * 3)::integer);
    WHEN 'm' THEN r := t + make_interval(months => k::integer);
    WHEN 'y', 'd', 'w' THEN r := t + make_interval(days => k::integer);
    WHEN 'ww' THEN r := t + make_interval(days => (k * 7)::integer);
    WHEN 'h' THEN r := t + make_interval(hours => k::integer);
    WHEN 'n' THEN r := t + make_interval(mins => k::integer);
    WHEN 's' THEN r := t + make_interval(secs => k);
    ELSE RAISE EXCEPTION 'Invalid interval in DateAdd()';
    END CASE;
    IF extract(year FROM r) < 100 OR extract(year FROM r) > 9999 THEN RETURN NULL; END IF;
    RETURN jet_iso(r);
END $f$;

CREATE OR REPLACE FUNCTION jet_dateserial(y anycompatible, m anycompatible, d anycompatible) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE yy bigint := trunc(jet_num(y)); r timestamp;
BEGIN
    IF yy IS NULL OR jet_num(m) IS NULL OR jet_num(d) IS NULL THEN RETURN NULL; END IF;
    IF yy >= 0 AND yy < 30 THEN yy := yy + 2000; ELSIF yy >= 30 AND yy < 100 THEN yy := yy + 1900; END IF;
    r := make_timestamp(2000, 1, 1, 0, 0, 0) + make_interval(years => (yy - 2000)::integer,
         months => (trunc(jet_num(m)) - 1)::integer, days => (trunc(jet_num(d)) - 1)::integer);
    IF extract(year FROM r) < 100 OR extract(year FROM r) > 9999 THEN RETURN NULL; END IF;
    RETURN jet_iso(r);
END $f$;

-- Format(x, pattern): the date patterns and the number patterns of 0, #, ',' and '.'.
CREATE OR REPLACE FUNCTION jet_format(v anyelement, p text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE t timestamp; n double precision; f text; decimals text; r text;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    IF p ~* '[ymdhns]' THEN
        t := jet_ts(v);
        IF t IS NULL THEN RETURN v::text; END IF;
        f := p;
        f := regexp_replace(f, 'hh:nn', 'HH24:MI', 'gi');
        f := regexp_replace(f, 'yyyy', 'YYYY', 'gi');
        f := regexp_replace(f, 'yy', 'YY', 'gi');
        f := regexp_replace(f, 'mm', 'MM', 'gi');
        f := regexp_replace(f, 'dd', 'DD', 'gi');
        f := regexp_replace(f, 'hh', 'HH24', 'gi');
        f := regexp_replace(f, 'nn', 'MI', 'gi');
        f := regexp_replace(f, 'ss', 'SS', 'gi');
        f := regexp_replace(f, '(^|[^M])m($|[^MI])', '\1FMMM\2', 'g');
        f := regexp_replace(f, '(^|[^D])d($|[^D])', '\1FMDD\2', 'g');
        RETURN to_char(t, f);
    END IF;
    n := jet_num(v);
    IF n IS NULL THEN RETURN v::text; END IF;
    IF p LIKE '%\%' ESCAPE '\' THEN RETURN jet_format(n * 100, left(p, -1)) || '%'; END IF;
    IF p IS NULL OR p = '' OR p !~ '^[#0,]*(\.[#0]*)?$' THEN RETURN jet_numtext(n); END IF;
    decimals := coalesce(substring(p from '\.([#0]*)$'), '');
    f := CASE WHEN p LIKE '%,%' THEN 'FM999G999G999G999G99' ELSE 'FM99999999999999' END
         || repeat('0', greatest(length(split_part(p, '.', 1)) - length(replace(split_part(p, '.', 1), '0', '')), 1));
    IF split_part(p, '.', 1) !~ '0' THEN f := left(f, -1) || '9'; END IF;
    IF decimals <> '' THEN f := f || 'D' || translate(decimals, '#', '9'); END IF;
    r := to_char(jet_roundto(n, length(decimals), false)::numeric, f);
    r := regexp_replace(r, '\.$', '');
    IF r = '' OR r = '-' THEN r := r || '0'; END IF;
    RETURN r;
END $f$;

-- First() and Last(): the value of the first and the last row of the group, null or not.
CREATE OR REPLACE FUNCTION jet_first_step(s anyarray, v anyelement) RETURNS anyarray LANGUAGE sql IMMUTABLE AS
$f$ SELECT CASE WHEN s IS NULL THEN ARRAY[v] ELSE s END $f$;
CREATE OR REPLACE FUNCTION jet_last_step(s anyarray, v anyelement) RETURNS anyarray LANGUAGE sql IMMUTABLE AS
$f$ SELECT ARRAY[v] $f$;
CREATE OR REPLACE FUNCTION jet_picked(s anyarray) RETURNS anyelement LANGUAGE sql IMMUTABLE AS
$f$ SELECT s[1] $f$;
CREATE OR REPLACE AGGREGATE jet_first(anyelement) (SFUNC = jet_first_step, STYPE = anyarray, FINALFUNC = jet_picked);
CREATE OR REPLACE AGGREGATE jet_last(anyelement) (SFUNC = jet_last_step, STYPE = anyarray, FINALFUNC = jet_picked);
