.PO 2
.PN 7
program Dots;
procedure Tick;
begin
  write('.')
end;
.PA
.HE no headings from here
procedure Tock;
begin
  Tick; Tick
end;
.PA
begin
  Tock;
..INDEX
  Tick
end.
