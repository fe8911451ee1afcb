// Catches an error while a part of the window draws, so that part fails
// alone: `fallback` is drawn in its place (with the way to try again), and
// the error is reported once per failure.
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { reportError, type ErrorKind } from '../host/errorReports';

interface Props {
  /** What this part is, for the report ("the screen chatroom", "a message row"). */
  what: string;
  kind: ErrorKind;
  fallback: (retry: () => void) => ReactNode;
  /** A failed part is tried again when this changes (the room on screen, for the room screen). */
  resetWhen?: unknown;
  children: ReactNode;
}

interface State {
  failed: boolean;
}

export class ErrorBoundary extends Component<Props, State> {
  override state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    reportError(this.props.kind, error, { during: this.props.what, trail: info.componentStack ?? undefined });
  }

  override componentDidUpdate(previous: Props): void {
    if (this.state.failed && !Object.is(previous.resetWhen, this.props.resetWhen)) this.setState({ failed: false });
  }

  private readonly retry = () => this.setState({ failed: false });

  override render(): ReactNode {
    return this.state.failed ? this.props.fallback(this.retry) : this.props.children;
  }
}
