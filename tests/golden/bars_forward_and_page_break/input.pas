program Shapes;
type
  Shape = record
    name: string[10];
    case round: boolean of
      true: (radius: real);
      false: (side: real)
  end;
procedure Show(s: Shape); forward;
function Area(s: Shape): real;
begin
  case s.round of
    true: Area := 3.14 * s.radius * s.radius;
    false: Area := s.side * s.side
  end
end;
.PA
procedure Show(s: Shape);
begin
  writeln(s.name, Area(s))
end;
var
  one: Shape;
  i: integer;
begin
  i := 0;
  repeat
    i := i + 1;
    Show(one)
  until i = 2
end.
