/** On "Ajustes": the settings hold connection changes not saved yet. */
export function UnsavedMark() {
  return (
    <span data-testid="settings-unsaved-mark" aria-hidden="true" className="absolute -top-0.5 -right-0.5 h-2.5 w-2.5 rounded-full bg-amber-500" />
  );
}
